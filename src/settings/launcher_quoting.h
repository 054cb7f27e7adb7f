#pragma once
// Quoting for the launcher files of the file-manager menu, so that a program
// path holding blanks, quotes, "$" or "%" reaches the system unchanged.
#include <string>
#include <string_view>

// One argument of a Desktop Entry "Exec" line: in double quotes with '"',
// '`', '$' and '\' escaped, and '%' doubled so it is not a field code.
// The result still needs key_file_escape() to become the stored value.
std::string desktop_exec_quote(std::string_view argument);

// A key file value as stored: backslash, newline, tab and carriage return
// escaped, and a leading blank kept.
std::string key_file_escape(std::string_view value);

// A POSIX shell word: in single quotes, each "'" written as '\''.
std::string shell_quote(std::string_view argument);

