// The download mark on Windows is the ":Zone.Identifier" alternate data
// stream that browsers and Explorer put on downloaded files. It travels as
// one attribute named "Zone.Identifier" holding the stream's whole content.
#include "platform/xattr.h"

#include <string_view>
#include <vector>

#include "platform/win32/final_path.h"
#include "platform/win32/native_file.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

constexpr const char* kZoneStream = "Zone.Identifier";
constexpr std::size_t kMaxZoneBytes = 1 << 16;

std::wstring stream_path(std::wstring file, const std::string& stream) {
  return file + L":" + win32::widen(stream);
}

std::wstring path_of(HANDLE handle) { return win32::final_path(handle).value_or(std::wstring()); }

}  // namespace

Attributes read_download_mark(const std::filesystem::path& path) {
  win32::Handle stream(CreateFileW(stream_path(win32::long_path(path), kZoneStream).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!stream.valid()) return {};
  std::string data;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(stream.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    data.append(buffer, got);
    if (data.size() > kMaxZoneBytes) return {};
  }
  return {{kZoneStream, std::move(data)}};
}

// The download mark is the only stream a replaced archive keeps.
Attributes read_user_attributes(const std::filesystem::path& path) { return read_download_mark(path); }

bool write_attributes(const File& file, const Attributes& attributes) {
  const std::wstring path = path_of(win32::handle_of(file));
  if (path.empty()) return attributes.empty();
  bool all = true;
  for (const auto& [name, value] : attributes) {
    win32::Handle stream(CreateFileW(stream_path(path, name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!stream.valid() ||
        !WriteFile(stream.get(), value.data(), static_cast<DWORD>(value.size()), &written, nullptr) ||
        written != value.size()) {
      all = false;
    }
  }
  return all;
}

bool supports_user_attributes(const std::filesystem::path& folder) {
  // The stream must show up as a stream of the file: a system without them
  // (Wine) may instead make a file whose name holds the colon.
  const std::wstring probe = win32::long_path(folder / ".uz_stream_probe");
  bool ok = false;
  {
    win32::Handle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    win32::Handle stream(CreateFileW((probe + L":uz.probe").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     CREATE_ALWAYS, 0, nullptr));
  }
  WIN32_FIND_STREAM_DATA found{};
  HANDLE search = FindFirstStreamW(probe.c_str(), FindStreamInfoStandard, &found, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (std::wstring_view(found.cStreamName).starts_with(L":uz.probe:")) ok = true;
    } while (!ok && FindNextStreamW(search, &found));
    FindClose(search);
  }
  DeleteFileW(probe.c_str());
  DeleteFileW((probe + L":uz.probe").c_str());
  return ok;
}

std::uint32_t current_umask() { return 0; }

}  // namespace platform
