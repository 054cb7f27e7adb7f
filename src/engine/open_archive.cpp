#include "engine/open_archive.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/crypto_password_callback.h"
#include "engine/engine_streams.h"
#include "engine/link_targets.h"
#include "engine/source_reader.h"
#include "sevenzip/com_object.h"
#include "sevenzip/engine_library.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

constexpr std::uint64_t kMaxCheckStart = 4194304;
constexpr std::size_t kHeaderSize = 65536;

class OpenCallback final : public ComObject<OpenCallback, IArchiveOpenCallback> {
 public:
  OpenCallback(std::optional<std::string> password, std::shared_ptr<std::atomic<bool>> asked,
               std::shared_ptr<JobControl> job)
      : password_(std::move(password)), asked_(std::move(asked)), job_(std::move(job)) {}

  HRESULT SetTotal(const std::uint64_t*, const std::uint64_t* bytes) noexcept override {
    if (job_ && bytes) job_->total.store(*bytes);
    return wait_while_paused(job_);
  }
  HRESULT SetCompleted(const std::uint64_t*, const std::uint64_t* bytes) noexcept override {
    if (job_ && bytes) job_->completed.store(*bytes);
    return wait_while_paused(job_);
  }
  HRESULT query_extra(const GUID& riid, void** out) noexcept {
    return PasswordCallback::answer(riid, out, password_, asked_);
  }

 private:
  friend class ComObject<OpenCallback, IArchiveOpenCallback>;
  ~OpenCallback() = default;

  std::optional<std::string> password_;
  std::shared_ptr<std::atomic<bool>> asked_;
  std::shared_ptr<JobControl> job_;
};

std::expected<std::vector<std::uint8_t>, ArchiveError> read_header(const std::filesystem::path& path) {
  auto source = open_source(path);
  if (!source) return std::unexpected(source.error());
  std::vector<std::uint8_t> header(kHeaderSize);
  std::size_t filled = 0;
  while (filled < header.size()) {
    auto n = (*source)->read(header.data() + filled, header.size() - filled);
    if (!n || *n == 0) break;
    filled += *n;
  }
  header.resize(filled);
  return header;
}

std::string lower_extension(const std::string& path) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

bool signature_matches(const FormatInfo& format, const std::vector<std::uint8_t>& header) {
  return std::any_of(format.signatures.begin(), format.signatures.end(), [&](const auto& signature) {
    const std::uint64_t end = std::uint64_t{format.signature_offset} + signature.size();
    return end <= header.size() &&
           std::equal(signature.begin(), signature.end(), header.begin() + format.signature_offset);
  });
}

std::vector<const FormatInfo*> candidates(const EngineLibrary& engine, const std::string& extension,
                                          const std::vector<std::uint8_t>& header) {
  std::vector<const FormatInfo*> order;
  std::set<std::uint32_t> taken;
  const auto add = [&](const FormatInfo& format) {
    if (taken.insert(format.index).second) order.push_back(&format);
  };
  if (!extension.empty()) {
    for (const auto& format : engine.formats) {
      if (std::find(format.extensions.begin(), format.extensions.end(), extension) != format.extensions.end()) {
        add(format);
      }
    }
  }
  for (const auto& format : engine.formats) {
    if (signature_matches(format, header)) add(format);
  }
  for (const auto& format : engine.formats) {
    if (!format.open_by_extension_only) add(format);
  }
  return order;
}

bool cancelled(const std::shared_ptr<JobControl>& job) { return job && job->cancel.load(); }

}  // namespace

OpenedArchive& OpenedArchive::operator=(OpenedArchive&& other) noexcept {
  if (this != &other) {
    close();
    path = std::move(other.path);
    format = std::move(other.format);
    items = std::move(other.items);
    password = std::move(other.password);
    handle = std::move(other.handle);
    any_encrypted = other.any_encrypted;
  }
  return *this;
}

OpenedArchive::~OpenedArchive() { close(); }

void OpenedArchive::close() {
  if (handle) handle->Close();
  handle.reset();
}

std::vector<ArchiveItem> read_listing(IInArchive& archive, const JobControl* job) {
  std::uint32_t count = 0;
  if (archive.GetNumberOfItems(&count) != S_OK) count = 0;
  std::vector<ArchiveItem> items;
  items.reserve(count);
  PropVariant value;
  const auto get = [&](std::uint32_t index, PROPID id) -> const PropVariant& {
    if (archive.GetProperty(index, id, value.out()) != S_OK) value.clear();
    return value;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    if (job && (i & 1023u) == 0 && job->cancel.load()) break;
    ArchiveItem item;
    item.index = i;
    item.path = get(i, kpid::kPath).text().value_or("");
    if (item.path.empty()) item.path = "[" + std::to_string(i) + "]";
    item.method = get(i, kpid::kMethod).text().value_or("");
    item.modified = get(i, kpid::kMTime).filetime().value_or(0);
    item.is_dir = get(i, kpid::kIsDir).is_true();
    item.size = get(i, kpid::kSize).u64().value_or(0);
    item.packed_size = get(i, kpid::kPackSize).u64().value_or(0);
    item.encrypted = get(i, kpid::kEncrypted).is_true();
    item.crc = get(i, kpid::kCRC).u32();
    // Tar keeps the mode as such; zip and 7z written on Unix put it in the
    // high half of the attributes, flagged by 0x8000.
    std::optional<std::uint32_t> mode = get(i, kpid::kPosixAttrib).u32();
    if (!mode) {
      if (auto attrib = get(i, kpid::kAttrib).u32(); attrib && (*attrib & 0x8000u)) mode = *attrib >> 16;
    }
    // Only a plain file's or folder's bits: a link's 0777 says nothing.
    constexpr std::uint32_t kTypeBits = 0170000u;
    constexpr std::uint32_t kRegularFile = 0100000u;
    constexpr std::uint32_t kFolder = 0040000u;
    constexpr std::uint32_t kSymlink = 0120000u;
    const std::uint32_t type = mode ? *mode & kTypeBits : 0;
    if (mode && (type == 0 || type == kRegularFile || type == kFolder)) item.permissions = *mode & 07777u;
    item.link_target = get(i, kpid::kSymLink).text().value_or("");
    item.is_symlink = !item.is_dir && (type == kSymlink || !item.link_target.empty());
    item.hard_link = get(i, kpid::kHardLink).text().value_or("");
    items.push_back(std::move(item));
  }
  return items;
}

std::expected<OpenedArchive, ArchiveError> open_archive(const std::filesystem::path& path,
                                                        const std::optional<std::string>& password,
                                                        std::shared_ptr<JobControl> job) {
  const auto& engine = engine_library();
  if (!engine) return std::unexpected(archive_error::Engine{engine.error()});

  auto source = open_source(path);
  if (!source) return std::unexpected(source.error());
  auto stream = make_com<EngineInStream>(std::move(*source), job);

  auto header = read_header(path);
  if (!header) return std::unexpected(header.error());

  auto asked = std::make_shared<std::atomic<bool>>(false);
  for (const FormatInfo* format : candidates(*engine, lower_extension(path.string()), *header)) {
    if (cancelled(job)) return std::unexpected(archive_error::Engine{kOpenCancelled});
    auto archive = engine->create<IInArchive>(format->class_id);
    if (!archive) continue;
    stream->Seek(0, seek_origin::kSet, nullptr);
    auto callback = make_com<OpenCallback>(password, asked, job);
    const HRESULT result = archive->Open(stream.get(), &kMaxCheckStart, callback.get());
    callback.reset();
    if (result == S_OK) {
      OpenedArchive opened;
      opened.path = path;
      opened.format = format->name;
      opened.items = read_listing(*archive, job.get());
      if (cancelled(job)) {
        archive->Close();
        return std::unexpected(archive_error::Engine{kOpenCancelled});
      }
      opened.password = password;
      opened.any_encrypted =
          std::any_of(opened.items.begin(), opened.items.end(), [](const ArchiveItem& i) { return i.encrypted; });
      opened.handle = std::move(archive);
      read_links(opened);
      return opened;
    }
    archive->Close();
    if (asked->load()) {
      if (password) return std::unexpected(archive_error::WrongPassword{});
      return std::unexpected(archive_error::NeedPassword{});
    }
    if (result == E_ABORT && cancelled(job)) return std::unexpected(archive_error::Engine{kOpenCancelled});
  }
  return std::unexpected(archive_error::NotArchive{});
}
