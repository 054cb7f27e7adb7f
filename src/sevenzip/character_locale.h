#pragma once
// The process's character locale, which the engine uses to decode names that
// carry no encoding of their own (Info-ZIP zips made on Linux, cpio, old tars)
// and to escape bytes that are not UTF-8.

namespace sevenzip {

// Takes the character type from the environment (LC_ALL, LC_CTYPE, LANG).
// When it names none, only "C"/"POSIX", or one this system lacks, a UTF-8
// locale is used: Linux names are UTF-8 unless the user says otherwise.
// Call once at start, before any thread runs.
void use_environment_locale();

}  // namespace sevenzip
