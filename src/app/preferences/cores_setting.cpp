#include "app/preferences/cores_setting.h"

#include <algorithm>

namespace {

std::uint32_t at_least_one(std::uint32_t processors) { return std::max<std::uint32_t>(processors, 1); }

}  // namespace

std::uint32_t cores_to_use(std::uint32_t stored, std::uint32_t processors) {
  const std::uint32_t most = at_least_one(processors);
  return stored == 0 ? most : std::min(stored, most);
}

std::uint32_t cores_to_store(std::uint32_t chosen, std::uint32_t processors) {
  const std::uint32_t most = at_least_one(processors);
  chosen = std::clamp<std::uint32_t>(chosen, 1, most);
  return chosen == most ? 0 : chosen;
}

bool uses_all_cores(std::uint32_t chosen, std::uint32_t processors) { return chosen >= at_least_one(processors); }
