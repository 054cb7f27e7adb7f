#include "platform/file_placement.h"

#include <cerrno>

#include "platform/win32/final_path.h"
#include "platform/win32/native_file.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

std::unexpected<std::error_code> failure() { return std::unexpected(win32::last_error()); }

IoResult<FileIdentity> identity_of_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return failure();
  return FileIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

IoResult<void> rename_no_replace_in(const File& parent, const std::string& from, const std::string& to) {
  const auto source = win32::path_below(win32::handle_of(parent), from);
  if (!source) return std::unexpected(source.error());
  const auto target = win32::path_below(win32::handle_of(parent), to);
  if (!target) return std::unexpected(target.error());
  // Without MOVEFILE_REPLACE_EXISTING a taken name, in any case, is refused.
  if (!MoveFileExW(source->c_str(), target->c_str(), 0)) return failure();
  return {};
}

IoResult<void> move_between(const File& from_parent, const std::string& from, const File& to_parent,
                            const std::string& to) {
  const auto source = win32::path_below(win32::handle_of(from_parent), from);
  if (!source) return std::unexpected(source.error());
  const auto target = win32::path_below(win32::handle_of(to_parent), to);
  if (!target) return std::unexpected(target.error());
  if (!MoveFileExW(source->c_str(), target->c_str(), 0)) return failure();
  return {};
}

IoResult<FileIdentity> identity_of(const File& file) { return identity_of_handle(win32::handle_of(file)); }

IoResult<FileIdentity> identity_in(const File& parent, const std::string& name) {
  const auto path = win32::path_below(win32::handle_of(parent), name);
  if (!path) return std::unexpected(path.error());
  win32::Handle handle(CreateFileW(path->c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return failure();
  return identity_of_handle(handle.get());
}

IoResult<SpaceInfo> space_of(const File& folder) {
  const auto path = win32::folder_path(win32::handle_of(folder));
  if (!path) return std::unexpected(path.error());
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  if (!GetDiskFreeSpaceExW(path->c_str(), &available, &total, nullptr)) return failure();
  return SpaceInfo{available.QuadPart, total.QuadPart};
}

}  // namespace platform
