/*
 * Checks which typed split sizes are accepted and which problem key the others give.
 */
#include "app/split_size.h"

#include <gtest/gtest.h>

TEST(SplitSize, CustomSizeIsANumberOfMegabytesWithinReason) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> problem;
  };
  // Outer spaces and a comma or point as decimal mark pass, but not both marks together. The limit
  // 1048576 is itself allowed; one more is too big.
  const Case cases[] = {
      {"50", std::nullopt},
      {" 0,05 ", std::nullopt},
      {"700.5", std::nullopt},
      {"1048576", std::nullopt},
      {"500,050.5", "split_bad_number"},
      {"1e3", "split_bad_number"},
      {"-5", "split_bad_number"},
      {"", "split_bad_number"},
      {",", "split_bad_number"},
      {"0", "split_too_small"},
      {"0,000", "split_too_small"},
      {"1048577", "split_too_big"},
  };
  for (const Case& c : cases) EXPECT_EQ(custom_split_problem(c.text), c.problem) << c.text;
}
