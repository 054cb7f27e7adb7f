#pragma once
// Explorer starts one process per selected file ("Compress" on five files
// starts five). The first process of a kind in the user's session gathers
// what the others hand over for a short moment; the others hand their paths
// over and end, so that one window serves the whole selection.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HandoverTimes {
  std::chrono::milliseconds quiet{600};     // gathering ends after this long with nothing new
  std::chrono::milliseconds longest{4000};  // and never lasts longer than this
};

// Hands `mine` (UTF-8 paths) to a running first process of `kind` and gives
// nullopt: this process has nothing left to do. Otherwise this process is the
// first: it gathers what others hand over and gives their paths, in the order
// they came (none on systems where each start has its own window).
std::optional<std::vector<std::string>> hand_over_or_gather(const std::string& kind,
                                                            const std::vector<std::string>& mine,
                                                            HandoverTimes times = {});

}  // namespace platform
