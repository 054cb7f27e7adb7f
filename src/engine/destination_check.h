#pragma once
// Before an extraction writes anything: whether its destination can be made
// and written in. A read-only file system or a file where a folder of the
// path should be would otherwise fail every item alike, with a wording that
// says nothing of the cause.
#include <filesystem>
#include <optional>

#include "engine/engine_error.h"
#include "engine/extract.h"

// The one line that refuses the run, or none. The nearest part of the path
// that exists is asked: a folder there must be writable, anything else
// cannot hold the rest. Errors it cannot judge (no permission to look) are
// left to the run.
std::optional<EngineError> destination_refusal(const std::filesystem::path& destination);

// The whole run's outcome when its destination is refused; none for a test
// run, which writes nothing.
std::optional<ExtractOutcome> refuse_destination(const std::filesystem::path& destination, bool test);
