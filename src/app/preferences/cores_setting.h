#pragma once
// The cores preference stores 0 for "all of them", so the choice follows the
// program to a machine with more processors. This is the one place that
// knows it.
#include <cstdint>

// The cores a job uses for the stored value, within 1..processors.
std::uint32_t cores_to_use(std::uint32_t stored, std::uint32_t processors);
// The value stored for a choice; all the processors are stored as 0.
std::uint32_t cores_to_store(std::uint32_t chosen, std::uint32_t processors);
// Whether the slider shows "(all cores)".
bool uses_all_cores(std::uint32_t chosen, std::uint32_t processors);
