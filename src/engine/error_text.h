#pragma once
// Engine errors worded for people: the message table's text for the code in
// the chosen language, with its values filled in, after the path it is about
// and before the system's own words.
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "i18n/messages.h"

// "<path>: <message>[: <system text>]", or the message alone for the run.
std::string describe(const EngineError& error, Lang lang);

// The message without the path.
std::string describe_message(const EngineError& error, Lang lang);

std::vector<std::string> describe_all(const std::vector<EngineError>& errors, Lang lang);
