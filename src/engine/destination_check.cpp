#include "engine/destination_check.h"

#include <system_error>

#include "platform/path_text.h"
#include "platform/writable_folder.h"

namespace {

EngineError refused(const std::filesystem::path& where, const std::error_code& why) {
  return {EngineErrc::destination_unwritable, {}, {{"folder", platform::path_to_utf8(where)}}, why.message()};
}

}  // namespace

std::optional<EngineError> destination_refusal(const std::filesystem::path& destination) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(destination, error);
  if (error) return std::nullopt;
  while (true) {
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_directory(status)) {
      if (auto writable = platform::can_write_in(path); !writable) return refused(path, writable.error());
      return std::nullopt;
    }
    if (!error && std::filesystem::exists(status)) {
      return refused(path, std::make_error_code(std::errc::not_a_directory));
    }
    // Not there yet, or below a file: the part above decides.
    const bool missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    if (error && !missing) return std::nullopt;
    const std::filesystem::path parent = path.parent_path();
    if (parent == path || parent.empty()) return std::nullopt;
    path = parent;
  }
}

std::optional<ExtractOutcome> refuse_destination(const std::filesystem::path& destination, bool test) {
  if (test) return std::nullopt;
  auto refusal = destination_refusal(destination);
  if (!refusal) return std::nullopt;
  ExtractOutcome outcome;
  outcome.destination = platform::path_to_utf8(destination);
  outcome.errors.push_back(std::move(*refusal));
  return outcome;
}
