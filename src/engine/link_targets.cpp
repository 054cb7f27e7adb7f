#include "engine/link_targets.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/crypto_password_callback.h"
#include "engine/engine_streams.h"
#include "engine/link_rules.h"
#include "sevenzip/com_object.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

class LinkTargetCallback final : public ComObject<LinkTargetCallback, IArchiveExtractCallback> {
 public:
  explicit LinkTargetCallback(std::optional<std::string> password) : password_(std::move(password)) {}

  HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
  HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
  HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }

  HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) noexcept override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (mode != ask_mode::kExtract) return S_OK;
    try {
      std::lock_guard lock(lock_);
      auto buffer = std::make_shared<LinkTargetBuffer>();
      buffers_[index] = buffer;
      current_ = index;
      *out = make_com<EngineOutStream>(buffer).detach();
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT SetOperationResult(std::int32_t code) noexcept override {
    std::lock_guard lock(lock_);
    if (code != op_result::kOK && current_) buffers_.erase(*current_);
    current_.reset();
    return S_OK;
  }

  HRESULT query_extra(const GUID& riid, void** out) noexcept { return PasswordCallback::answer(riid, out, password_); }

  std::map<std::uint32_t, std::shared_ptr<LinkTargetBuffer>> take() {
    std::lock_guard lock(lock_);
    return std::move(buffers_);
  }

 private:
  friend class ComObject<LinkTargetCallback, IArchiveExtractCallback>;
  ~LinkTargetCallback() = default;

  std::optional<std::string> password_;
  std::mutex lock_;
  std::map<std::uint32_t, std::shared_ptr<LinkTargetBuffer>> buffers_;
  std::optional<std::uint32_t> current_;
};

// Property ids the engine uses for these formats, found with `7z l -slt` on
// archives made by cpio and bsdtar: the item's kind as text ("hardlink" in
// xar), its inode, and the data stream it reads (shared by cpio's hard links).
constexpr PROPID kItemKind = 20;
constexpr PROPID kINode = 91;
constexpr PROPID kStreamId = 92;

// The first item of a shared stream holds the content; the later ones are
// hard links to it (cpio). Xar names no stream: its hard links share an inode, and
// only the first carries a size.
// A WIM shares one stream among every file of the same content, hard link
// or not (its items do not tell them apart): there each item stays a file of
// its own, with its own mode and times.
void find_hard_links(IInArchive& handle, Listing& items, bool shared_stream_is_link) {
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t> by_stream;
  std::map<std::uint64_t, std::uint32_t> by_inode;
  std::vector<Listing::Links> found;
  PropVariant value;
  const auto u64 = [&](std::uint32_t index, PROPID id) -> std::optional<std::uint64_t> {
    if (handle.GetProperty(index, id, value.out()) != S_OK) return std::nullopt;
    return value.u64();
  };
  const auto link_to = [&](std::uint32_t position, std::uint32_t first) {
    found.push_back(Listing::Links{position, std::nullopt, std::string(items.path(first))});
  };
  for (std::uint32_t position = 0; position < items.size(); ++position) {
    const ArchiveItem item = items[position];
    if (item.is_dir || item.is_symlink || !item.hard_link.empty()) continue;
    // The inode too: an archive may let empty files share one empty stream.
    if (const auto stream = shared_stream_is_link ? u64(item.index, kStreamId) : std::nullopt) {
      const auto [first, added] = by_stream.emplace(std::pair{*stream, u64(item.index, kINode).value_or(0)}, position);
      if (!added) link_to(position, first->second);
      continue;
    }
    if (handle.GetProperty(item.index, kItemKind, value.out()) != S_OK || value.text() != "hardlink") continue;
    const auto inode = u64(item.index, kINode);
    if (!inode) continue;
    const auto [first, added] = by_inode.emplace(*inode, position);
    if (!added && item.size == 0) link_to(position, first->second);
  }
  items = items.with_links(std::move(found));
}

void read_link_targets(OpenedArchive& archive) {
  std::vector<std::uint32_t> indices;
  for (const auto& item : archive.items) {
    if (item.is_symlink && item.link_target.empty()) indices.push_back(item.index);
  }
  if (indices.empty()) return;
  PropVariant solid;
  if (archive.handle->GetArchiveProperty(kpid::kSolid, solid.out()) == S_OK && solid.is_true()) return;

  auto callback = make_com<LinkTargetCallback>(archive.password);
  // Failures leave the targets unknown; extraction reads them again.
  (void)archive.handle->Extract(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, callback.get());
  const auto targets = callback->take();
  std::vector<Listing::Links> found;
  for (std::uint32_t position = 0; position < archive.items.size(); ++position) {
    const ArchiveItem item = archive.items[position];
    if (const auto target = targets.find(item.index);
        target != targets.end() && item.is_symlink && !target->second->too_long()) {
      found.push_back(Listing::Links{position, target->second->text(), std::nullopt});
    }
  }
  archive.items = archive.items.with_links(std::move(found));
}

}  // namespace

void read_links(OpenedArchive& archive) {
  if (!archive.handle) return;
  find_hard_links(*archive.handle, archive.items, archive.format != "wim");
  read_link_targets(archive);
}
