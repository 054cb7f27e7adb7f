#include "platform/instance_handover.h"

namespace platform {

// File managers here pass every selected file to one start.
std::optional<std::vector<std::string>> hand_over_or_gather(const std::string&, const std::vector<std::string>&,
                                                            HandoverTimes) {
  return std::vector<std::string>{};
}

}  // namespace platform
