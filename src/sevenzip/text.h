#pragma once
// How our strings cross to the engine and back. Our strings are bytes: UTF-8
// for text, and file names exactly as the file system holds them, which need
// not be UTF-8. The engine's strings are UTF-16 units, one per wchar_t.
//
// Bytes that are not UTF-8 travel as the engine does it on this platform:
// byte b becomes the unit 0xEF00 + b (U+EF80..U+EFFF). A real character in
// that range is sent as the escapes of its own three bytes, so every name
// comes back byte for byte, and archives agree with the 7z tool's.
// On Windows names are UTF-16 already: there is no escape, U+EF80..U+EFFF
// are ordinary characters and bytes that are not UTF-8 become U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace sevenzip {

// UTF-16 surrogate pairs become their code point, escape units (where there
// are any) their byte; unpaired surrogates and values beyond U+10FFFF become
// U+FFFD.
std::string wide_to_utf8(std::wstring_view wide);

// Code points above U+FFFF become surrogate pairs; bytes that are not part of
// valid UTF-8 become escape units (U+FFFD on Windows).
std::wstring utf8_to_wide(std::string_view utf8);

}  // namespace sevenzip
