#include "engine/compress_request.h"

#include <gtest/gtest.h>

#include "engine/compress_test_support.h"

namespace fs = std::filesystem;

namespace {

// A folder "Fotos" and files "nota.txt" and "relatorio.tar" in a fresh
// temporary folder.
class CompressRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "Fotos");
    temp.write("nota.txt", "x");
    temp.write("relatorio.tar", "x");
  }

  compress_test::TempFolder temp;
  const fs::path dir = temp.path();
};

TEST_F(CompressRequest, ValidationReportsTheFirstFailingCheck) {
  const fs::path folder = dir / "Fotos", file = dir / "nota.txt", missing = dir / "gone";
  const struct {
    std::vector<fs::path> sources;
    std::string format, password, repeat;
    bool zip_crypto, separate;
    std::optional<std::string_view> key;
  } cases[] = {
      {{}, "7z", "", "", false, false, "nothing_selected"},
      {{}, "gzip", "a", "b", false, false, "nothing_selected"},
      {{folder, file}, "7z", "", "", false, true, std::nullopt},
      {{folder, file}, "gzip", "", "", false, true, "single_file_tarball"},
      {{folder}, "bzip2", "", "", false, false, "single_file_tarball"},
      {{folder}, "lzma", "", "", false, false, "single_file_format"},
      {{file}, "gzip", "", "", false, false, std::nullopt},
      {{file, file}, "xz", "", "", false, false, "single_file_tarball"},
      {{file, file}, "xz", "", "", false, true, std::nullopt},
      {{missing}, "xz", "", "", false, false, std::nullopt},
      {{file}, "7z", "segredo", "segredo ", false, false, "password_mismatch"},
      {{file}, "zip", "segredo", "segredo", false, false, std::nullopt},
      {{file}, "zip", "pão", "pão", false, false, "zip_pw_ascii"},
      {{file}, "zip", "pão", "pão", true, false, "zip_pw_ascii"},
      {{file}, "zip", std::string(100, 'a'), std::string(100, 'a'), false, false, "zip_pw_long"},
      {{file}, "zip", std::string(100, 'a'), std::string(100, 'a'), true, false, std::nullopt},
      // Formats without passwords ignore the password fields.
      {{file}, "tar", "a", "b", false, false, std::nullopt},
      {{file}, "7z", "", "typed only here", false, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(validate_compress_request(c.sources, c.format, c.password, c.repeat, c.zip_crypto, c.separate), c.key)
        << c.format << " " << c.sources.size() << " [" << c.password << "]";
}

TEST_F(CompressRequest, ProposesADestinationUntilTheUserEditsIt) {
  const fs::path folder = dir / "Fotos", file = dir / "nota.txt", tar = dir / "relatorio.tar";
  const std::string d = dir.string();
  const struct {
    std::vector<fs::path> sources;
    std::string format;
    bool separate;
    std::string current;
    bool edited;
    std::string expected;
  } cases[] = {
      {{}, "7z", false, "old.7z", false, ""},
      {{tar}, "gzip", false, "", false, d + "/relatorio.tar.gz"},
      {{tar}, "7z", false, "", false, d + "/relatorio.7z"},
      {{folder}, "zip", false, "", false, d + "/Fotos.zip"},
      {{dir / "Fotos/"}, "zip", false, "", false, d + "/Fotos.zip"},
      {{dir / "gone.txt"}, "7z", false, "", false, d + "/gone.7z"},
      {{dir / ".env"}, "7z", false, "", false, d + "/.env.7z"},
      {{file, folder}, "7z", false, "", false, d + "/" + dir.filename().string() + ".7z"},
      {{"/a.txt", "/b.txt"}, "7z", false, "", false, "/arquivos.7z"},
      {{file, folder}, "bzip2", true, "", false, d},
      {{file}, "7z", false, "/out/backup.zip", true, "/out/backup.7z"},
      {{file}, "gzip", false, "/out/backup.tar.xz", true, "/out/backup.tar.gz"},
      {{folder}, "tar.gz", false, "", false, d + "/Fotos.tar.gz"},
      {{file}, "tar.gz", false, "/out/backup.7z", true, "/out/backup.tar.gz"},
      {{file}, "tar.xz", false, "/out/backup.tar.gz", true, "/out/backup.tar.xz"},
      {{file}, "7z", false, "/out/backup.tar.bz2", true, "/out/backup.7z"},
      {{file}, "tar.bz2", false, "/out/backup.tar.bz2", true, "/out/backup.tar.bz2"},
      {{file}, "7z", false, "/out/backup.dat", true, "/out/backup.dat"},
      {{file}, "7z", false, "/out/backup.7Z", true, "/out/backup.7Z"},
      {{file}, "zip", false, "/out/.7z", true, "/out/.7z"},
      {{file}, "zip", false, "/out.7z/backup", true, "/out.7z/backup"},
      {{file}, "zip", true, "/out/x.7z", true, "/out/x.7z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(suggest_destination(c.sources, c.format, c.separate, c.current, c.edited), c.expected)
        << c.format << " [" << c.current << "]";
}

TEST_F(CompressRequest, PlansOneTargetOrOnePerSource) {
  const fs::path folder = dir / "Fotos", file = dir / "nota.txt";
  EXPECT_EQ(plan_targets({folder, file}, "/out/all.7z", "7z", false),
            (std::vector<CompressTarget>{{{folder, file}, "/out/all.7z"}}));
  EXPECT_EQ(plan_targets({folder, file}, "/out", "zip", true),
            (std::vector<CompressTarget>{{{folder}, "/out/Fotos.zip"}, {{file}, "/out/nota.zip"}}));
  EXPECT_EQ(plan_targets({file}, "/out", "gzip", true),
            (std::vector<CompressTarget>{{{file}, "/out/nota.txt.gz"}}));
}

// One archive per item, never two runs into one file: stems that clash take
// the whole name, and a clash left after that is numbered.
TEST_F(CompressRequest, SeparateArchivesNeverShareAName) {
  const auto names = [](const std::vector<CompressTarget>& targets) {
    std::vector<std::string> out;
    for (const auto& target : targets) out.push_back(target.destination.filename().string());
    return out;
  };
  const struct {
    std::vector<fs::path> sources;
    std::vector<std::string> archives;
  } cases[] = {
      {{"/d/report.txt", "/d/report.csv"}, {"report.txt.7z", "report.csv.7z"}},
      {{"/a/x.txt", "/b/x.txt"}, {"x.txt.7z", "x.txt (2).7z"}},
      {{"/a/x.txt", "/b/x.txt", "/c/x.txt"}, {"x.txt.7z", "x.txt (2).7z", "x.txt (3).7z"}},
      {{"/a/Notes.txt", "/b/notes.md", "/b/other.md"}, {"Notes.txt.7z", "notes.md.7z", "other.7z"}},
      {{"/d/report.txt", "/d/report"}, {"report.txt.7z", "report.7z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(plan_targets(c.sources, "/out", "7z", true)), c.archives);
}

}  // namespace
