#include "engine/engine_unavailable.h"

EngineError as_engine_error(const EngineLoadError& error) {
  return EngineError{error.code, error.path, error.values, error.system_text};
}

EngineError engine_unavailable(const EngineLoadError& why) {
  return EngineError{EngineErrc::engine_unavailable, {}, {}, {}, {as_engine_error(why)}};
}
