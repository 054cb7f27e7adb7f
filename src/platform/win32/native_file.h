#pragma once
// platform::File keeps a Win32 HANDLE in its int: kernel handles carry only
// 32 significant bits (HandleToLong / LongToHandle exist for exactly this).
#include <windows.h>

#include "platform/file_io.h"

namespace platform::win32 {

inline HANDLE handle_from(int value) { return LongToHandle(value); }
inline HANDLE handle_of(const File& file) { return handle_from(file.native()); }
inline File file_from(HANDLE handle) { return File(HandleToLong(handle)); }

}  // namespace platform::win32
