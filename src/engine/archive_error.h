#pragma once
// How opening an archive can fail, and the codes of the engine's per-item
// results and failing calls.
#include <cstdint>
#include <string>

#include "engine/engine_error.h"
#include "sevenzip/types.h"

// Opening fails with need_password, wrong_password, not_archive (its cause,
// when known, says why: the archive is cut short, or a format the engine does
// not read), cannot_open or volume_missing (the system's text),
// engine_unavailable (the load error) or cancelled.
using ArchiveError = EngineError;

// The textual form reports use: NeedPassword, WrongPassword, NotArchive,
// Io("...") with the system's text, Engine("...") with the load error; a
// cause or any other code as its Portuguese line in double quotes with
// backslash escapes.
std::string to_text(const ArchiveError& error);

// The code of a per-item result of an extraction or test run.
EngineErrc operation_result_code(std::int32_t code);

// "0x" and the code as exactly 8 upper-case hexadecimal digits.
std::string hresult_text(sevenzip::HRESULT code);
