#include "platform/engine_host.h"

namespace platform {

std::string engine_file_name() { return "7z.so"; }

std::filesystem::path system_engine_path() { return "/usr/lib/p7zip/7z.so"; }

void* string_function(LibraryHandle engine, const char* name) { return library_symbol(engine, name); }

}  // namespace platform
