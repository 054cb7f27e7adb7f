#pragma once
// The self-test: builds sample data in `folder`, drives compression, the
// estimate, opening, testing and extraction through the engine, and writes
// every step to folder/selftest.txt, ending with "RESULTADO: OK" or
// "RESULTADO: FALHOU". The caller creates the folder first.
#include <filesystem>

// True when the verdict is OK.
bool run_selftest(const std::filesystem::path& folder);
