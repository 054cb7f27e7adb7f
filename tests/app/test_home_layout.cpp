#include "app/views/home_layout.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  float available, card, row, leading;
};

class CardRow : public ::testing::TestWithParam<Case> {};

TEST_P(CardRow, SizesAndCentresTheCards) {
  const Case& c = GetParam();
  const CardRowLayout layout = card_row_layout(c.available);
  EXPECT_FLOAT_EQ(layout.card_width, c.card);
  EXPECT_FLOAT_EQ(layout.row_width, c.row);
  EXPECT_FLOAT_EQ(layout.leading, c.leading);
}

INSTANTIATE_TEST_SUITE_P(Widths, CardRow,
                         ::testing::Values(Case{600.0f, 190.0f, 610.0f, 0.0f},    // narrower than the row
                                           Case{1200.0f, 320.0f, 1000.0f, 100.0f},  // widest cards, centred
                                           Case{850.0f, 270.0f, 850.0f, 0.0f},
                                           // the centring space is rounded to 1/32 px
                                           Case{1072.1f, 320.0f, 1000.0f, 36.0625f}));

}  // namespace
