#pragma once
// Lower case by the system's Unicode tables, whatever the user's locale is.

namespace platform {

// The lower-case form of one code point; the same code point when the
// system has no lower case for it.
char32_t unicode_lower(char32_t c);

}  // namespace platform
