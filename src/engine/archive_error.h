#pragma once
// How opening an archive can fail, and the Portuguese texts the engine layer
// writes for per-item results and failing engine calls.
#include <cstdint>
#include <string>
#include <variant>

#include "sevenzip/types.h"

namespace archive_error {
struct NeedPassword {
  bool operator==(const NeedPassword&) const = default;
};
struct WrongPassword {
  bool operator==(const WrongPassword&) const = default;
};
// No format read it. When more is known, why: the archive is cut short, or
// it is a format the engine does not read (Portuguese, as the other texts).
struct NotArchive {
  std::string reason;
  bool operator==(const NotArchive&) const = default;
};
// Opening the file or one of its volumes failed; the system's error text.
struct Io {
  std::string text;
  bool operator==(const Io&) const = default;
};
// The engine library is not loaded; its load error.
struct Engine {
  std::string text;
  bool operator==(const Engine&) const = default;
};
}  // namespace archive_error

using ArchiveError = std::variant<archive_error::NeedPassword, archive_error::WrongPassword,
                                  archive_error::NotArchive, archive_error::Io, archive_error::Engine>;

// NotArchive, Io("..."), Engine("7z.so n\u00e3o encontrado"): the variant's name, and
// for Io and Engine (and NotArchive with a reason) the text as a
// double-quoted string with backslash escapes.
std::string to_text(const ArchiveError& error);

// The message for a per-item result code of an extraction or test run.
std::string operation_result_message(std::int32_t code);

// "0x" and the code as exactly 8 upper-case hexadecimal digits.
std::string hresult_text(sevenzip::HRESULT code);
