#include "platform/dynamic_library.h"

#include <fstream>

#include "platform/path_text.h"
#include "platform/win32/win32_text.h"

namespace platform {
namespace {

// The machine a PE file was built for, from its headers; 0 when it is no PE
// file. Checked before loading, so a 32-bit library is refused with the
// loader's own reason whatever the system would do with it.
WORD pe_machine(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  IMAGE_DOS_HEADER dos{};
  if (!file.read(reinterpret_cast<char*>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return 0;
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  file.seekg(dos.e_lfanew);
  if (!file.read(reinterpret_cast<char*>(&signature), sizeof signature) || signature != IMAGE_NT_SIGNATURE) return 0;
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) return 0;
  return header.Machine;
}

std::string loader_error(DWORD code, const std::filesystem::path& path) {
  std::string text = win32::error_text(code);
  if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, path_to_utf8(path.filename()));
  return text;
}

}  // namespace

std::expected<LibraryHandle, std::string> load_library(const std::filesystem::path& path) {
  if (const WORD machine = pe_machine(path); machine != 0 && machine != IMAGE_FILE_MACHINE_AMD64) {
    return std::unexpected(loader_error(ERROR_BAD_EXE_FORMAT, path));
  }
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, 0);
  if (!module) return std::unexpected(loader_error(GetLastError(), path));
  return LibraryHandle{module};
}

void* library_symbol(LibraryHandle library, const char* name) {
  if (!library.native) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library.native), name));
}

void unload_library(LibraryHandle library) {
  if (library.native) FreeLibrary(static_cast<HMODULE>(library.native));
}

}  // namespace platform
