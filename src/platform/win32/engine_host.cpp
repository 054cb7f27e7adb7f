#include "platform/engine_host.h"

#include "platform/win32/win32_text.h"

namespace platform {

std::string engine_file_name() { return "7z.dll"; }

std::filesystem::path system_engine_path() { return L"C:\\Program Files\\7-Zip\\7z.dll"; }

void* string_function(LibraryHandle, const char* name) {
  // Loaded on first use and kept for the life of the process.
  static const HMODULE oleaut = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!oleaut) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(oleaut, name));
}

}  // namespace platform
