/*
 * Checks the two texts behind splitting an archive: the complaint about a typed part size, and the
 * sentence telling how many parts an estimate would make.
 */
#include "app/split_size.h"

#include <gtest/gtest.h>

TEST(SplitSize, CustomSizeIsANumberOfMegabytesWithinReason) {
  struct Case {
    std::string_view text;
    // Empty when the size is accepted, otherwise the key of the message to show.
    std::optional<std::string_view> problem;
  };
  // Comma and dot both serve as the decimal sign, but not together. 1048576 is the last size
  // accepted, and zero is too small however it is written.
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

TEST(SplitSize, TheEstimateIsSaidAsPartsWithTheLastSmaller) {
  constexpr std::uint64_t MB = 1u << 20;
  struct Case {
    std::uint64_t estimate;
    std::uint64_t volume;
    Lang lang;
    std::string_view text;
  };
  // 478208 bytes are exactly 467 KB and fit in one part. 112.5 MB in parts of 50 MB gives two full
  // ones and a last of 12.5 MB; an exact multiple such as 150 MB mentions no last part.
  const Case cases[] = {
      {478'208, 50 * MB, Lang::En, "≈ 1 part of 467 KB"},
      {478'208, 50 * MB, Lang::Pt, "≈ 1 parte de 467 KB"},
      {478'208, 50 * MB, Lang::Es, "≈ 1 parte de 467 KB"},
      {0, 50 * MB, Lang::En, "≈ 1 part of 0 B"},
      {50 * MB, 50 * MB, Lang::En, "≈ 1 part of 50.0 MB"},
      {50 * MB + 1, 50 * MB, Lang::En, "≈ 2 parts: 50.0 MB each, the last 1 B"},
      {112 * MB + 512 * 1024, 50 * MB, Lang::En, "≈ 3 parts: 50.0 MB each, the last 12.5 MB"},
      {112 * MB + 512 * 1024, 50 * MB, Lang::Pt, "≈ 3 partes: 50,0 MB cada, a última 12,5 MB"},
      {112 * MB + 512 * 1024, 50 * MB, Lang::Es, "≈ 3 partes: 50,0 MB cada una, la última 12,5 MB"},
      {150 * MB, 50 * MB, Lang::En, "≈ 3 parts of 50.0 MB"},
      {150 * MB, 50 * MB, Lang::Pt, "≈ 3 partes de 50,0 MB"},
      {150 * MB, 50 * MB, Lang::Es, "≈ 3 partes de 50,0 MB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(split_estimate_text(c.estimate, c.volume, c.lang), c.text) << c.estimate << " " << static_cast<int>(c.lang);
}
