#include "platform/file_manager.h"

#include "platform/path_text.h"
#include "platform/win32/win32_text.h"

#include <shellapi.h>

namespace platform {
namespace {

PathKind kind_of(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(win32::long_path(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Unknown;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// One argument of a Windows command line, quoted the way the C runtime's
// parser reads it back.
std::wstring quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

std::string file_uri(const std::filesystem::path& absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:///";
  for (char byte : absolute_path.generic_string()) {
    const auto c = static_cast<unsigned char>(byte);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
    if (plain) {
      uri += byte;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

// Explorer selects a file with "/select,<path>" (one argument, no blank
// after the comma) and opens a folder given as it is.
std::vector<std::vector<std::string>> file_manager_commands(const std::filesystem::path& absolute_path,
                                                            PathKind kind) {
  if (kind == PathKind::File) return {{"explorer", "/select," + path_to_utf8(absolute_path)}};
  return {{"explorer", path_to_utf8(absolute_path)}};
}

void open_in_file_manager(const std::filesystem::path& path, DesktopDone done) {
  const auto tell = [&](std::optional<DesktopFailure> failure) {
    if (done) done(std::move(failure));
  };
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return tell(DesktopFailure{"explorer", error, 0});
  const auto commands = file_manager_commands(absolute, kind_of(absolute));
  const auto& command = commands.front();
  std::wstring line = L"explorer.exe";
  for (std::size_t i = 1; i < command.size(); ++i) {
    // Explorer reads "/select," itself: the path after it is quoted, not the switch.
    const std::wstring argument = win32::widen(command[i]);
    if (argument.starts_with(L"/select,")) line += L" /select," + quoted(argument.substr(8));
    else line += L" " + quoted(argument);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Started, not waited for: Explorer's exit code says nothing (it is 1 when
  // it worked).
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &process)) {
    return tell(DesktopFailure{"explorer", win32::last_error(), 0});
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  tell(std::nullopt);
}

void open_with_default_application(const std::filesystem::path& file, DesktopDone done) {
  // The shell's "open" verb for the file's type. It answers at once: a
  // value above 32 is success, the others are its own error numbers.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", file.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (!done) return;
  if (result > 32) return done(std::nullopt);
  DWORD code = static_cast<DWORD>(result);
  switch (result) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE: code = ERROR_NO_ASSOCIATION; break;
    case SE_ERR_DDEBUSY:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDETIMEOUT: code = ERROR_DDE_FAIL; break;
    case SE_ERR_DLLNOTFOUND: code = ERROR_DLL_NOT_FOUND; break;
    case SE_ERR_SHARE: code = ERROR_SHARING_VIOLATION; break;
    case 0: code = ERROR_NOT_ENOUGH_MEMORY; break;
    default: break;  // 2, 3, 5, 8, 11 are the system's own numbers
  }
  done(DesktopFailure{"ShellExecute", win32::error_code(code), 0});
}

}  // namespace platform
