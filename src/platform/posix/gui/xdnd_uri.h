#pragma once
// The texts a drag out of the window trades with its target: the file URI a
// direct-save target sends back (which we trust no further than a checked
// local folder), and the text/uri-list we offer the others.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xdnd {

enum class UriProblem {
  NotFileScheme,    // not file://
  OtherHost,        // file://elsewhere/...
  BadEscape,        // % not followed by two hex digits, or an escaped NUL
  NotAbsolute,      // no path, or a relative one
  DotSegment,       // a "." or ".." part: the folder is not named plainly
  QueryOrFragment,  // '?' or '#': not part of a file's name unescaped
};

// The decoded path of a file:// URI on this host (`this_host`, "localhost"
// or no host at all).
std::expected<std::string, UriProblem> file_uri_path(std::string_view uri, std::string_view this_host);

// The folder part of a path a direct-save target proposes for its file:
// everything before the last '/', or the path itself when it ends in '/'.
std::string folder_part(std::string_view path);

// The folder to save into as the target named it, checked on disk: an
// existing folder reached without any symbolic link on the way. Empty when
// it is not one.
std::filesystem::path checked_save_folder(std::string_view uri, std::string_view this_host);

// `path` with every byte outside the unreserved set and '/' as %XX.
std::string percent_encode_path(std::string_view path);

// "file:///…\r\n" for each absolute path, as text/uri-list has it.
std::string uri_list(const std::vector<std::filesystem::path>& paths);

}  // namespace platform::xdnd
