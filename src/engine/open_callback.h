#pragma once
// The callback the engine gets while opening an archive: progress and cancel,
// the password, and the archive's own file as a volume. Single streams (gzip,
// xz...) ask for the archive's name; split zips and multi-part RARs ask for
// their other parts by name, which are looked up beside the archive.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/job_control.h"
#include "sevenzip/com_object.h"

// What the engine asked for while opening, kept for the error lines.
struct VolumeRequests {
  std::mutex lock;
  // Parts asked for by name that do not exist beside the archive.
  std::vector<std::filesystem::path> missing;
  // Parts opened besides the archive itself.
  std::vector<std::filesystem::path> opened;
};

class OpenCallback final
    : public sevenzip::ComObject<OpenCallback, sevenzip::IArchiveOpenCallback, sevenzip::IArchiveOpenVolumeCallback> {
 public:
  struct Settings {
    std::filesystem::path archive;
    std::optional<std::string> password;
    std::shared_ptr<std::atomic<bool>> password_asked;
    std::shared_ptr<JobControl> job;
    std::shared_ptr<VolumeRequests> volumes;
  };
  explicit OpenCallback(Settings settings);

  sevenzip::HRESULT SetTotal(const std::uint64_t* files, const std::uint64_t* bytes) noexcept override;
  sevenzip::HRESULT SetCompleted(const std::uint64_t* files, const std::uint64_t* bytes) noexcept override;
  sevenzip::HRESULT GetProperty(sevenzip::PROPID id, sevenzip::PROPVARIANT* value) noexcept override;
  sevenzip::HRESULT GetStream(const wchar_t* name, sevenzip::IInStream** stream) noexcept override;
  sevenzip::HRESULT query_extra(const sevenzip::GUID& riid, void** out) noexcept;

 private:
  friend class sevenzip::ComObject<OpenCallback, sevenzip::IArchiveOpenCallback,
                                   sevenzip::IArchiveOpenVolumeCallback>;
  ~OpenCallback() = default;

  Settings settings_;
};

// The file a part name asked for by the engine refers to: beside the archive,
// never elsewhere (a name with a separator or a dot-only name gives nothing).
std::optional<std::filesystem::path> sibling_part(const std::filesystem::path& archive, const std::string& name);
