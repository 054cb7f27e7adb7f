/*
 * Checks how the license texts are found near a program, what the notices say in three languages,
 * and how the About window answers its buttons. The search runs over a scratch folder that is
 * filled step by step, so a later search still sees the files of the earlier ones. The window gets
 * callbacks that record their arguments, so the test sees what would be copied or opened without a
 * clipboard or a file manager.
 */
#include "app/windows/about_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// An ofstream makes no folders, so the parents have to exist before the file is written.
void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "license text\n";
}

// The .deb's copyright beside /usr/bin, or the Windows packages' folder.
TEST(LicenseTexts, AreFoundWhereThePackagesInstallThem) {
  ScratchDir dir;
  const fs::path program = dir / "bin" / "ulmora-zip";
  touch(program);
  // Nothing lies near the program yet, so the result depends on the machine: null, or the copy of
  // an installed package. Expecting null outright would fail where the package is installed.
  const auto none = find_license_texts(program);
  if (none) {
    EXPECT_EQ(none->path, fs::path("/usr/share/doc/ulmora-zip/copyright"));  // the installed package's
  }

  touch(dir / "share" / "doc" / "ulmora-zip" / "copyright");
  auto found = find_license_texts(program);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, dir / "share" / "doc" / "ulmora-zip" / "copyright");
  EXPECT_FALSE(found->folder);

  touch(dir / "bin" / "licenses" / "7-Zip.txt");
  found = find_license_texts(program);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, dir / "bin" / "licenses");
  EXPECT_TRUE(found->folder);
}

// The engine's license is said plainly, and each library of the build is named
// with its license, in every language.
TEST(LicenseNotices, NameTheEngineLicenseAndEveryLibrary) {
  const LicenseTexts texts{"/usr/share/doc/ulmora-zip/copyright", false};
  for (Lang lang : {Lang::Pt, Lang::En, Lang::Es}) {
    const std::string notices = license_notices(lang, texts);
    std::vector<std::string> expected{"MIT", "LGPL 2.1", "unRAR", "RAR", "BSD", "Dear ImGui", "nlohmann/json",
                                      "stb_image_write", "/usr/share/doc/ulmora-zip/copyright"};
#ifdef _WIN32
    expected.insert(expected.end(), {"MinGW-w64", "Zope Public License", "GCC"});
#else
    expected.insert(expected.end(), {"GLFW", "zlib", "OpenSSL", "Apache", "Fontconfig", "GTK"});
#endif
    for (const std::string& part : expected) {
      EXPECT_NE(notices.find(part), std::string::npos) << part << " missing in language " << static_cast<int>(lang);
    }
  }
  // The phrase is looked for in English only, because it is English text; without texts there is
  // no place to point to.
  EXPECT_EQ(license_notices(Lang::En, std::nullopt).find("Full texts"), std::string::npos);
}

TEST(AboutWindow, CopiesTheNoticesAndOpensTheTexts) {
  const EngineStatus engine;
  std::vector<std::string> copied;
  std::vector<fs::path> files, folders;
  const AboutWindow::Actions actions{[&](const std::string& text) { copied.push_back(text); },
                                     [&](const fs::path& file) { files.push_back(file); },
                                     [&](const fs::path& folder) { folders.push_back(folder); }};
  const auto now = ModalWindow::Clock::now();

  AboutWindow deb(engine, actions, LicenseTexts{"/usr/share/doc/ulmora-zip/copyright", false});
  EXPECT_FALSE(deb.answer({WindowChoice::CopyAll}, now).close);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_NE(copied[0].find("unRAR"), std::string::npos);
  // The same button serves both kinds of texts: folder is false here, so the path goes to the file
  // callback.
  EXPECT_FALSE(deb.answer({WindowChoice::OpenFolder}, now).close);
  EXPECT_EQ(files, std::vector<fs::path>{"/usr/share/doc/ulmora-zip/copyright"});
  EXPECT_TRUE(deb.answer({WindowChoice::Ok}, now).close);

  AboutWindow portable(engine, actions, LicenseTexts{"C:/Ulmora Zip/licenses", true});
  EXPECT_FALSE(portable.answer({WindowChoice::OpenFolder}, now).close);
  EXPECT_EQ(folders, std::vector<fs::path>{"C:/Ulmora Zip/licenses"});

  AboutWindow nothing_installed(engine, actions, std::nullopt);
  EXPECT_FALSE(nothing_installed.answer({WindowChoice::OpenFolder}, now).close);
  // One file from the first window and one folder from the second make 2; the third window, which
  // has no texts, must add nothing.
  EXPECT_EQ(files.size() + folders.size(), 2u);
  EXPECT_TRUE(nothing_installed.answer({WindowChoice::Cancel}, now).close);
}

}  // namespace
