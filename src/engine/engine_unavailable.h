#pragma once
// The engine loader's reasons in the shape of every engine result, so they
// are worded from the same message table.
#include "engine/engine_error.h"
#include "sevenzip/engine_load_error.h"

// Why a library was not used, as a line of its own.
EngineError as_engine_error(const EngineLoadError& error);

// A job that cannot start: the engine is not loaded, and why.
EngineError engine_unavailable(const EngineLoadError& why);
