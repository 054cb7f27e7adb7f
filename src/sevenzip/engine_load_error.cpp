/*
 * Turns an EngineLoadErrc into a std::error_code and, from that code, into two texts held in one
 * table. make_error_code pairs the number with the shared category object; message() and
 * engine_load_message_key then find the number's row through the same search, one taking the
 * developer text and the other the key.
 */
#include "sevenzip/engine_load_error.h"

#include <array>

namespace {

struct CodeText {
  EngineLoadErrc code;
  std::string_view key;
  std::string_view developer_text;
};

// An enumerator without a row here still compiles, but its message() becomes the unknown text and
// its key is empty.
constexpr std::array kCodes{
    CodeText{EngineLoadErrc::not_found, "e_engine_not_found", "no engine library found"},
    CodeText{EngineLoadErrc::cannot_load, "e_engine_cannot_load", "the system could not load the library"},
    CodeText{EngineLoadErrc::function_missing, "e_engine_function_missing", "an engine export is missing"},
    CodeText{EngineLoadErrc::function_failed, "e_engine_function_failed", "an engine export failed"},
    CodeText{EngineLoadErrc::not_the_engine, "e_engine_not_the_engine", "the library does not answer as the engine"},
    CodeText{EngineLoadErrc::older_version, "e_engine_older_version", "older than the tested engine version"},
};

const CodeText* find(int value) {
  for (const auto& entry : kCodes)
    if (static_cast<int>(entry.code) == value) return &entry;
  return nullptr;
}

class EngineLoadCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "ulmora-engine-load"; }
  std::string message(int value) const override {
    const CodeText* entry = find(value);
    return entry ? std::string(entry->developer_text) : "unknown engine load error";
  }
};

}  // namespace

const std::error_category& engine_load_category() noexcept {
  // Categories compare by address, so all codes must refer to this single object.
  static const EngineLoadCategory category;
  return category;
}

std::error_code make_error_code(EngineLoadErrc code) noexcept {
  return {static_cast<int>(code), engine_load_category()};
}

std::string_view engine_load_message_key(const std::error_code& code) {
  // Numbers repeat across categories: 2 is cannot_load here but ENOENT in the generic one, so the
  // category is checked before the value.
  if (code.category() != engine_load_category()) return {};
  const CodeText* entry = find(code.value());
  return entry ? entry->key : std::string_view{};
}
