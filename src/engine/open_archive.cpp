#include "engine/open_archive.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/archive_problems.h"
#include "engine/engine_unavailable.h"
#include "engine/open_callback.h"
#include "engine/part_names.h"
#include "engine/engine_streams.h"
#include "engine/link_targets.h"
#include "engine/source_reader.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "sevenzip/com_object.h"
#include "sevenzip/engine_library.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

constexpr std::uint64_t kMaxCheckStart = 4194304;
constexpr std::size_t kHeaderSize = 65536;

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
    // Numbered sets (.001, .002...) are joined by open_source; the engine's
    // own joiner would probe past the last part and report it missing.
    if (format.name == "Split") return;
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

// The format the file's name gives (x.zip: zip), or "".
std::string named_format(const EngineLibrary& engine, const std::string& path) {
  const std::string extension = lower_extension(path);
  if (extension.empty()) return {};
  for (const auto& format : engine.formats) {
    if (format.name == "Split") continue;
    if (std::find(format.extensions.begin(), format.extensions.end(), extension) != format.extensions.end()) {
      return format.name;
    }
  }
  return {};
}

std::optional<std::uint64_t> stream_size(EngineInStream& stream) {
  std::uint64_t size = 0;
  if (stream.Seek(0, seek_origin::kEnd, &size) != S_OK) return std::nullopt;
  return size;
}

bool cancelled(const std::shared_ptr<JobControl>& job) { return job && job->cancel.load(); }

// A stream that stores no name (every `tar czf` archive) is named after the
// archive, and dated like it when it stores no time either.
void name_single_stream(Listing& items, const std::filesystem::path& archive, const FormatInfo& format) {
  if (items.size() != 1) return;
  ItemFields item = items.fields(0);
  if (item.unnamed) item.path = stream_item_name(platform::path_to_utf8(archive.filename()), format.extensions, format.add_extension);
  if (item.modified == 0 && !item.is_dir && (format.single_stream || item.unnamed)) {
    if (auto status = platform::file_status(archive, true)) item.modified = status->modified;
  }
  items = Listing(std::vector<ItemFields>{std::move(item)});
}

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
    problems = std::move(other.problems);
    stream_size = other.stream_size;
    tarball = std::move(other.tarball);
    other_parts = std::move(other.other_parts);
  }
  return *this;
}

OpenedArchive::~OpenedArchive() { close(); }

void OpenedArchive::close() {
  if (handle) handle->Close();
  handle.reset();
  tarball.reset();
}

namespace {

constexpr PROPID kHostOS = 23;

SpecialKind special_kind(std::uint32_t type) {
  switch (type) {
    case 0010000u: return SpecialKind::Fifo;
    case 0020000u: return SpecialKind::CharDevice;
    case 0060000u: return SpecialKind::BlockDevice;
    case 0140000u: return SpecialKind::Socket;
    default: return SpecialKind::None;
  }
}

// The zip entry's host byte as the engine names it: these systems write "\"
// between folders; every other keeps it as a character of the name.
bool made_on_dos_or_windows(const std::string& host) {
  return host == "FAT" || host == "NTFS" || host == "HPFS" || host == "VFAT";
}

}  // namespace

ItemFields read_item(IInArchive& archive, std::uint32_t i, bool reparse_points_are_links) {
  PropVariant value;
  const auto get = [&](std::uint32_t index, PROPID id) -> const PropVariant& {
    if (archive.GetProperty(index, id, value.out()) != S_OK) value.clear();
    return value;
  };
  ItemFields item;
  item.index = i;
  item.path = get(i, kpid::kPath).text().value_or("");
  if (item.path.empty()) {
    item.path = "[" + std::to_string(i) + "]";
    item.unnamed = true;
  }
  if (item.path.find('\\') != std::string::npos && made_on_dos_or_windows(get(i, kHostOS).text().value_or(""))) {
    std::replace(item.path.begin(), item.path.end(), '\\', '/');
  }
  item.method = get(i, kpid::kMethod).text().value_or("");
  item.modified = get(i, kpid::kMTime).filetime().value_or(0);
  item.created = get(i, kpid::kCTime).filetime();
  item.accessed = get(i, kpid::kATime).filetime();
  item.is_dir = get(i, kpid::kIsDir).is_true();
  item.size = get(i, kpid::kSize).u64().value_or(0);
  item.packed_size = get(i, kpid::kPackSize).u64().value_or(0);
  item.encrypted = get(i, kpid::kEncrypted).is_true();
  item.crc = get(i, kpid::kCRC).u32();
  // Tar keeps the mode as such; zip and 7z written on Unix put it in the
  // high half of the attributes, flagged by 0x8000.
  const std::optional<std::uint32_t> attrib = get(i, kpid::kAttrib).u32();
  std::optional<std::uint32_t> mode = get(i, kpid::kPosixAttrib).u32();
  if (!mode && attrib && (*attrib & 0x8000u)) mode = *attrib >> 16;
  // Only a plain file's or folder's bits: a link's 0777 says nothing.
  constexpr std::uint32_t kTypeBits = 0170000u;
  constexpr std::uint32_t kRegularFile = 0100000u;
  constexpr std::uint32_t kFolder = 0040000u;
  constexpr std::uint32_t kSymlink = 0120000u;
  const std::uint32_t type = mode ? *mode & kTypeBits : 0;
  if (mode && (type == 0 || type == kRegularFile || type == kFolder)) item.permissions = *mode & 07777u;
  item.link_target = get(i, kpid::kSymLink).text().value_or("");
  // An ext4 image reports a link to a folder as a folder with a target:
  // it is a link all the same, made (or refused) like any other.
  // A WIM or NTFS image gives a Windows link as a reparse point whose data
  // names the target.
  constexpr std::uint32_t kReparsePoint = 0x400u;
  const bool reparse_link = reparse_points_are_links && attrib && !(*attrib & 0x8000u) && (*attrib & kReparsePoint);
  item.is_symlink = type == kSymlink || !item.link_target.empty() || reparse_link;
  if (item.is_symlink) item.is_dir = false;
  if (!item.is_dir && !item.is_symlink) item.special = special_kind(type);
  item.hard_link = get(i, kpid::kHardLink).text().value_or("");
  return item;
}

Listing read_listing(IInArchive& archive, const JobControl* job, bool reparse_points_are_links) {
  std::uint32_t count = 0;
  if (archive.GetNumberOfItems(&count) != S_OK) count = 0;
  ListingBuilder items;
  // Paths are rarely longer on average; pages reserved and never written cost nothing.
  items.reserve(count, std::size_t{count} * 48);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (job && (i & 1023u) == 0 && job->cancel.load()) break;
    items.add(read_item(archive, i, reparse_points_are_links));
  }
  return std::move(items).finish();
}

std::expected<OpenedArchive, ArchiveError> open_archive(const std::filesystem::path& requested,
                                                        const std::optional<std::string>& password,
                                                        std::shared_ptr<JobControl> job, TarballOpening tarball) {
  const auto& engine = engine_library();
  if (!engine) return std::unexpected(engine_unavailable(engine.error()));

  const std::filesystem::path path = opening_part(requested);
  auto source = open_source(path);
  if (!source) return std::unexpected(source.error());
  auto stream = make_com<EngineInStream>(std::move(*source), job);

  auto header = read_header(path);
  if (!header) return std::unexpected(header.error());

  auto asked = std::make_shared<std::atomic<bool>>(false);
  auto volumes = std::make_shared<VolumeRequests>();
  // The first format that recognised the file but found it cut short.
  std::optional<EngineError> failure_reason;
  for (const FormatInfo* format : candidates(*engine, lower_extension(platform::path_to_utf8(path)), *header)) {
    if (cancelled(job)) return std::unexpected(EngineError{EngineErrc::cancelled});
    auto archive = engine->create<IInArchive>(format->class_id);
    if (!archive) continue;
    stream->Seek(0, seek_origin::kSet, nullptr);
    {
      std::lock_guard lock(volumes->lock);
      volumes->missing.clear();
    }
    auto callback = make_com<OpenCallback>(OpenCallback::Settings{path, password, asked, job, volumes});
    const HRESULT result = archive->Open(stream.get(), &kMaxCheckStart, callback.get());
    callback.reset();
    if (result == S_OK) {
      OpenedArchive opened;
      opened.path = path;
      opened.format = format->name;
      opened.items = read_listing(*archive, job.get(), format->name == "wim" || format->name == "NTFS");
      if (cancelled(job)) {
        archive->Close();
        return std::unexpected(EngineError{EngineErrc::cancelled});
      }
      name_single_stream(opened.items, path, *format);
      opened.password = password;
      opened.any_encrypted =
          std::any_of(opened.items.begin(), opened.items.end(), [](const ArchiveItem& item) { return item.encrypted; });
      {
        std::lock_guard lock(volumes->lock);
        for (const auto& missing : volumes->missing) opened.problems.push_back({EngineErrc::volume_missing, platform::path_to_utf8(missing)});
        if (volumes->opened.empty()) opened.stream_size = stream_size(*stream);
        opened.other_parts = volumes->opened;
      }
      merge_problems(opened.problems, archive_problems(*archive, platform::path_to_utf8(path), opened.stream_size,
                                                       reports_exact_size(format->name)));
      opened.handle = std::move(archive);
      if (tarball == TarballOpening::ListTar) open_as_tarball(opened, job);
      if (cancelled(job)) return std::unexpected(EngineError{EngineErrc::cancelled});
      read_links(opened);
      return opened;
    }
    if (!failure_reason) failure_reason = open_failure_reason(*archive);
    archive->Close();
    if (asked->load()) {
      if (password) return std::unexpected(EngineError{EngineErrc::wrong_password});
      return std::unexpected(EngineError{EngineErrc::need_password});
    }
    if (result == E_ABORT && cancelled(job)) return std::unexpected(EngineError{EngineErrc::cancelled});
    // A set with a part missing: the format is right, the archive is incomplete.
    std::lock_guard lock(volumes->lock);
    if (!volumes->missing.empty()) {
      return std::unexpected(EngineError{EngineErrc::volume_missing, platform::path_to_utf8(volumes->missing.front())});
    }
  }
  if (!failure_reason) failure_reason = not_archive_reason(*header, named_format(*engine, platform::path_to_utf8(path)));
  EngineError not_archive{EngineErrc::not_archive};
  if (failure_reason) not_archive.causes.push_back(std::move(*failure_reason));
  return std::unexpected(std::move(not_archive));
}
