#pragma once
// The language of uz-bench's lines about failed and changed items: English
// unless `--lang pt|es|en` says otherwise.
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "i18n/messages.h"

// Takes `--lang X` out of `args`; false when X is not a language.
bool take_language_option(std::vector<std::string>& args);

Lang output_language();

// Each line, worded in the output language, on standard error.
void print_lines(const std::vector<EngineError>& lines);
void print_line(const EngineError& line);

// Why `archive` did not open, about the archive unless it names another file.
void print_open_failure(EngineError error, const std::string& archive);

// The code's name for the figures line, the same in every language: "not_archive".
std::string error_name(const EngineError& error);
