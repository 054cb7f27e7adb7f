#pragma once
// Why an engine library found on disk was not used, as a code with the path
// and values its message names. The interface words it in the user's
// language; the loader builds no sentence.
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

enum class EngineLoadErrc {
  not_found = 1,     // no candidate exists; {file} is the library's name
  cannot_load,       // the system refused it; its own words follow
  function_missing,  // {name} is the missing export
  function_failed,   // {name} answered with a failure
  not_the_engine,    // loads, but does not read 7z and zip
  older_version,     // {version} is older than the {tested} one
};

template <>
struct std::is_error_code_enum<EngineLoadErrc> : std::true_type {};

// Its message() is a plain English text for developers, never shown to users.
const std::error_category& engine_load_category() noexcept;
std::error_code make_error_code(EngineLoadErrc code) noexcept;

// The message table's key for a code of this category ("" for any other).
std::string_view engine_load_message_key(const std::error_code& code);

struct EngineLoadError {
  using Values = std::vector<std::pair<std::string, std::string>>;

  std::error_code code;
  std::string path;  // the library it is about; "" when none was found
  Values values;
  std::string system_text;  // the system loader's own words

  bool operator==(const EngineLoadError&) const = default;
};
