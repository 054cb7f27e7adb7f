#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace platform {

std::expected<LibraryHandle, std::string> load_library(const std::filesystem::path& path) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return std::unexpected(std::string(why ? why : "dlopen failed"));
  }
  return LibraryHandle{handle};
}

void* library_symbol(LibraryHandle library, const char* name) {
  if (!library.native) return nullptr;
  return dlsym(library.native, name);
}

void unload_library(LibraryHandle library) {
  if (library.native) dlclose(library.native);
}

}  // namespace platform
