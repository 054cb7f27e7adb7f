#pragma once
// Engine lines as the Portuguese interface words them, so expectations read
// as the user sees them.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/error_text.h"

inline std::string pt_line(const EngineError& error) { return describe(error, Lang::Pt); }

inline std::vector<std::string> pt_lines(const std::vector<EngineError>& errors) {
  return describe_all(errors, Lang::Pt);
}

// Failure messages show a line as the user reads it.
inline std::ostream& operator<<(std::ostream& out, const EngineError& error) { return out << pt_line(error); }
inline std::ostream& operator<<(std::ostream& out, const std::optional<EngineError>& error) {
  return error ? out << *error : out << "none";
}
