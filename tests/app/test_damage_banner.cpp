// What the browser's banner says about an archive's problems.
#include "app/views/damage_banner.h"

#include <gtest/gtest.h>

namespace {

// The title is only compared for rows that expect lines, so the row without problems leaves its
// wording unchecked.
TEST(DamageBanner, SaysWhatIsWrongAndHowMuchWasRead) {
  const std::string archive = "/dl/backup.zip";
  const struct {
    std::vector<EngineError> problems;
    // The count decides the grammar as well as the number: 2279 reads "were read", 1 reads "was
    // read".
    std::uint64_t items_read;
    // Kept apart from the lines because a problem need not mean damage: data after the end gives a
    // line but stays false, and so gets the milder title.
    bool damaged;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, 10, false, {}},
      {{{EngineErrc::archive_cut, archive}}, 2279, true, {"The archive ends early: 2279 of its items were read."}},
      {{{EngineErrc::archive_cut, archive}}, 1, true, {"The archive ends early: 1 of its items was read."}},
      // A line about another part names it; the same line is said once.
      {{{EngineErrc::headers_error, archive}, {EngineErrc::volume_missing, "/dl/backup.z02"},
        {EngineErrc::headers_error, archive}},
       3,
       true,
       {"Headers error", "/dl/backup.z02: missing volume"}},
      {{{EngineErrc::archive_data_after_end, archive}}, 3, false, {"There is data after the end of the archive"}},
  };
  for (const auto& c : cases) {
    const DamageText text = damage_text(c.problems, archive, c.items_read, Lang::En);
    EXPECT_EQ(text.lines, c.lines);
    EXPECT_EQ(text.damaged, c.damaged);
    if (!c.lines.empty()) {
      EXPECT_EQ(text.title, c.damaged ? "This archive is damaged" : "Something is unusual about this archive");
    }
  }
}

}  // namespace
