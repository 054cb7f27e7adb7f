#pragma once
// The result window's summary of a finished job, in the current language.
// Its error and warning lines are worded when drawn (describe()).
#include <vector>

#include "app/app.h"
#include "engine/error_text.h"

ResultSummary summarize_extraction(const ExtractOutcome& outcome, Lang lang);
ResultSummary summarize_test(const ExtractOutcome& outcome, Lang lang);
ResultSummary summarize_compression(const std::vector<CompressResult>& results, Lang lang);
