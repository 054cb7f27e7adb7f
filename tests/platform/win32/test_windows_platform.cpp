// What only the Windows form does: settings and the Explorer menu in the
// registry, the engine's DLL search with the machine check, no-follow file
// operations, the Zone.Identifier stream, SHA-256 from the system, and the
// texts that name Windows' own pieces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/digest.h"
#include "engine/listing.h"
#include "engine/safety.h"
#include "i18n/messages.h"
#include "platform/file_io.h"
#include "platform/file_status.h"
#include "platform/instance_handover.h"
#include "platform/local_time.h"
#include "platform/path_text.h"
#include "platform/registry.h"
#include "platform/xattr.h"
#include "platform/scratch_dir.h"
#include "settings/context_menu.h"
#include "settings/settings.h"
#include "settings/settings_json.h"
#include "sevenzip/engine_library.h"

namespace {

constexpr const char* settings_key = "Software\\Ulmora Zip\\0.2";
// In Explorer's registry layout `*` stands for files of any type and Directory for folders, so the
// menu needs a key under each.
constexpr const char* files_key = "Software\\Classes\\*\\shell\\UlmoraZip";
constexpr const char* folders_key = "Software\\Classes\\Directory\\shell\\UlmoraZip";

// Each test starts with no settings and no menu of ours in the registry.
class Registry : public ::testing::Test {
 protected:
  // Clearing before the test as well as after it removes what a run that stopped halfway left
  // behind.
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // The results are dropped, so a tree that is absent does not fail the test here. Keys outside
  // these three trees, such as those for .7z and .zip, have to be deleted by the test that writes
  // them.
  static void clear() {
    (void)platform::delete_user_key_tree(settings_key);
    (void)platform::delete_user_key_tree(files_key);
    (void)platform::delete_user_key_tree(folders_key);
  }
};

// Where scripts/test-windows put the two engines; tests that need them skip without.
std::filesystem::path engine_folder() {
  // getenv gives a null pointer for an unset variable, which must not be made into a path; callers
  // take the empty path as the sign to skip.
  const char* folder = std::getenv("ULMORA_ENGINE_DIR");
  return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

// Binary mode writes the text byte for byte; text mode on Windows would turn each "\n" into
// "\r\n". The temporary stream closes at the end of the statement, so the file is complete when
// this returns.
void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST_F(Registry, SettingsAreTheCompactJsonOfTheSettingsValue) {
  EXPECT_EQ(load_settings(), Settings{});
  Settings changed;
  changed.dark = false;
  changed.lang = Lang::Es;
  // Backslashes need escaping in JSON, and the emoji lies outside the 16-bit range, so both must
  // survive the way into the registry and back.
  changed.history = {"C:\\Arquivos\\ação.7z", "C:\\日本語\\emoji 😀.zip"};
  ASSERT_TRUE(save_settings(changed));
  EXPECT_EQ(load_settings(), changed);
  // The stored text must be exactly what the serializer gives, not just something that loads as an
  // equal value.
  EXPECT_EQ(platform::read_user_string(settings_key, "Settings"), settings_to_json(changed));
  // The program's own calls name the registry by the empty path.
  EXPECT_EQ(settings_file(), std::filesystem::path());
  EXPECT_EQ(load_settings(settings_file()), changed);
  EXPECT_TRUE(settings_file_holds_theme(settings_file()));
  // The literal below pins the names, order and default values of the stored fields; a new setting
  // or a changed default has to be entered there too.
  ASSERT_TRUE(save_settings(Settings{}));
  EXPECT_EQ(platform::read_user_string(settings_key, "Settings"),
            R"({"dark":true,"lang":"Pt","history":[],"preset":1,"format":"7z","threads":0,"verify":true,"open_folder_after":true})");
}

TEST_F(Registry, BadStoredTextGivesTheDefaults) {
  // An unknown language, JSON that is cut off and a key given twice. One bad field discards the
  // whole text: the first one says dark is false, yet the result equals the defaults, where dark
  // is true.
  for (const char* text : {R"({"dark":false,"lang":"De"})", "{", R"({"dark":false,"dark":true})"}) {
    ASSERT_TRUE(platform::write_user_string(settings_key, "Settings", text));
    EXPECT_EQ(load_settings(), Settings{}) << text;
  }
  // A field left out is no error: this text names one setting, and that setting is taken.
  ASSERT_TRUE(platform::write_user_string(settings_key, "Settings", R"({"dark":false})"));
  EXPECT_FALSE(load_settings().dark);
}

TEST(History, WindowsPathsDifferingOnlyInAsciiCaseAreOneEntry) {
  Settings settings;
  // After two calls the list is b, A. The third path matches A when case is ignored, so that entry
  // goes and the new spelling comes first: a, b.
  push_history(settings, "C:\\A.7z");
  push_history(settings, "c:\\b.7z");
  push_history(settings, "c:\\a.7z");
  EXPECT_EQ(settings.history, (std::vector<std::string>{"c:\\a.7z", "c:\\b.7z"}));
}

TEST_F(Registry, ExplorerMenuKeysAreWrittenAndRemoved) {
  // Another program's "Open with" entry for .7z, and a .zip the user has set up.
  const std::string seven_progids = "Software\\Classes\\.7z\\OpenWithProgids";
  // In OpenWithProgids the name of the value is the ProgID and its data may be empty. In the next
  // line the empty name means the key's default value, which holds the extension's own ProgID.
  ASSERT_TRUE(platform::write_user_string(seven_progids, "Other.7z", ""));
  ASSERT_TRUE(platform::write_user_string("Software\\Classes\\.zip", "", "TheirZip"));

  EXPECT_FALSE(context_menu_installed());
  // The first installation is Spanish and the second English. The English labels expected below
  // therefore show that the second call replaced the texts of the first.
  ASSERT_TRUE(install_context_menu(Lang::Es));
  ASSERT_TRUE(install_context_menu(Lang::En));  // installing again rewrites
  EXPECT_TRUE(context_menu_installed());

  // The replacement text tells a value that is absent from one that is there but empty.
  // SubCommands needs this: it must exist with empty data for Explorer to build the submenu from
  // the shell key below it.
  const auto value = [](const std::string& key, const std::string& name) {
    return platform::read_user_string(key, name).value_or("<missing>");
  };
  EXPECT_EQ(value(files_key, "MUIVerb"), "Ulmora Zip");
  EXPECT_EQ(value(files_key, "SubCommands"), "");
  const std::string icon = value(files_key, "Icon");
  ASSERT_TRUE(icon.starts_with("\"") && icon.ends_with(".exe\",0")) << icon;
  // Cuts the ",0" of the icon index: "C:\x.exe",0 becomes "C:\x.exe" with its quotes kept. The
  // command checks below build on this text, so icon and commands must name the same program.
  const std::string exe = icon.substr(0, icon.size() - 2);  // quoted path
  EXPECT_EQ(value(std::string(files_key) + "\\shell\\1compress", "MUIVerb"), "Compress with Ulmora Zip");
  // The quotes around %1 keep a path with spaces together as one argument.
  EXPECT_EQ(value(std::string(files_key) + "\\shell\\1compress\\command", ""), exe + " --compress \"%1\"");
  // Extract and open only on archives.
  EXPECT_FALSE(platform::user_key_exists(std::string(files_key) + "\\shell\\2extract"));
  EXPECT_FALSE(platform::user_key_exists("Software\\Classes\\SystemFileAssociations\\.txt"));
  // Verbs under SystemFileAssociations show for an extension whichever program is its default, so
  // the menu needs no change to the user's choice.
  const std::string archive_menu = "Software\\Classes\\SystemFileAssociations\\.7z\\shell\\UlmoraZip";
  EXPECT_EQ(value(archive_menu + "\\shell\\2extract\\command", ""), exe + " --extract-here \"%1\"");
  EXPECT_EQ(value(archive_menu + "\\shell\\3open\\command", ""), exe + " --open \"%1\"");
  EXPECT_EQ(value(std::string(folders_key) + "\\shell\\1compress\\command", ""), exe + " --compress \"%1\"");
  EXPECT_FALSE(platform::user_key_exists(std::string(folders_key) + "\\shell\\2extract"));
  // "Open with": our ProgID listed beside theirs; the default stays the user's.
  EXPECT_EQ(value("Software\\Classes\\UlmoraZip.7z", "FriendlyTypeName"), "7z archive");
  EXPECT_EQ(value("Software\\Classes\\UlmoraZip.7z\\DefaultIcon", ""), icon);
  EXPECT_EQ(value("Software\\Classes\\UlmoraZip.7z\\shell\\open\\command", ""), exe + " --open \"%1\"");
  // Both ProgIDs are values of one key, so installing has to add to that key and not replace it.
  EXPECT_EQ(value(seven_progids, "UlmoraZip.7z"), "");
  EXPECT_EQ(value(seven_progids, "Other.7z"), "");
  EXPECT_EQ(value("Software\\Classes\\.zip", ""), "TheirZip");

  // Only the files key counts as installed.
  ASSERT_TRUE(platform::delete_user_key_tree(folders_key));
  EXPECT_TRUE(context_menu_installed());
  ASSERT_TRUE(uninstall_context_menu());
  EXPECT_FALSE(context_menu_installed());
  // Every key of ours is gone, empty keys made on the way too; theirs stay.
  for (const char* gone : {"Software\\Classes\\UlmoraZip.7z", "Software\\Classes\\SystemFileAssociations\\.7z",
                           "Software\\Classes\\.rar", "Software\\Classes\\.zip\\OpenWithProgids"})
    EXPECT_FALSE(platform::user_key_exists(gone)) << gone;
  // The OpenWithProgids key of .7z stays because the other program's value is still in it. The one
  // of .zip, checked above, goes because it held nothing else, while .zip itself keeps its default
  // value.
  EXPECT_EQ(value(seven_progids, "UlmoraZip.7z"), "<missing>");
  EXPECT_EQ(value(seven_progids, "Other.7z"), "");
  EXPECT_EQ(value("Software\\Classes\\.zip", ""), "TheirZip");
  EXPECT_TRUE(uninstall_context_menu());  // nothing left: still fine
  (void)platform::delete_user_key_tree("Software\\Classes\\.7z");
  (void)platform::delete_user_key_tree("Software\\Classes\\.zip");
}

// The x64 library loads into this process, so the process is 64-bit and cannot take the ia32 one.
// The three calls cover a refused file alone, a missing file alone, and both of them ahead of a
// good one.
TEST(EngineSearch, A32BitLibraryIsRefusedAndTheSearchGoesOn) {
  const auto folder = engine_folder();
  if (folder.empty()) GTEST_SKIP() << "ULMORA_ENGINE_DIR not set: the DLL search was not tested";
  const auto dll32 = folder / "ia32" / "7z.dll";
  const auto dll64 = folder / "x64" / "7z.dll";

  // The file exists but cannot be used, so the error carries its path and a text from the system.
  auto refused = load_engine({dll32});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, EngineLoadErrc::cannot_load);
  EXPECT_EQ(refused.error().path, platform::path_to_utf8(dll32));
  EXPECT_FALSE(refused.error().system_text.empty());

  // For a missing file the error holds just the file name as a parameter; its two text fields stay
  // empty.
  EXPECT_EQ(load_engine({folder / "none" / "7z.dll"}).error(),
            (EngineLoadError{EngineLoadErrc::not_found, "", {{"file", "7z.dll"}}, ""}));

  // The search must get past a missing file and then a refused one before it reaches the third
  // candidate.
  auto loaded = load_engine({folder / "none" / "7z.dll", dll32, dll64});
  ASSERT_TRUE(loaded) << loaded.error().code.message();
  EXPECT_EQ(loaded->path, dll64);
  // The refused copy is named for the footer; a missing one is not.
  ASSERT_EQ(loaded->passed_over.size(), 1u);
  EXPECT_EQ(loaded->passed_over.front().path, platform::path_to_utf8(dll32));
  EXPECT_GT(loaded->formats.size(), 50u);
  // The exact version ties this test to the DLL in that folder; another DLL there means another
  // text here.
  EXPECT_EQ(loaded->version_text(), "26.02");
  // The engine calls this format "7z", so finding it as "7Z" shows that the lookup ignores case.
  const FormatInfo* seven = find_format(*loaded, "7Z");
  ASSERT_NE(seven, nullptr);
  EXPECT_TRUE(seven->can_update);
}

TEST(EngineSearch, CandidatesFollowTheWindowsOrder) {
  // The program's folder C:\Apps\Ulmora\bin gives three candidates: itself, its vendor folder, and
  // the vendor folder two levels up, C:\Apps\vendor. The installed 7-Zip comes before them.
  // Comparing whole lists checks the order and that there is no further candidate.
  const auto candidates = engine_candidates("C:\\Apps\\Ulmora\\bin\\ulmora-zip.exe");
  const std::vector<std::filesystem::path> expected{
      "C:\\Program Files\\7-Zip\\7z.dll", "C:\\Apps\\Ulmora\\bin\\7z.dll", "C:\\Apps\\Ulmora\\bin\\vendor\\7z.dll",
      "C:\\Apps\\vendor\\7z.dll"};
  EXPECT_EQ(candidates, expected);
}

// Text becomes a path as UTF-16, never through the ANSI code page (1252
// here): "Relatório ção" once came back as "RelatÃ³rio Ã§Ã£o" and 日本語 as "?".
TEST(PathText, UnicodeNamesBecomeTheirOwnPathsAndBack) {
  for (const std::string name : {"Relatório ção.zip", "日本語.zip", "emoji 😀.txt", "a b\\c d"}) {
    // Two conversions with matching mistakes would still pass this round trip, so the wide texts
    // are also compared directly after the loop.
    const auto path = platform::path_from_utf8(name);
    EXPECT_EQ(platform::path_to_utf8(path), name);
  }
  EXPECT_EQ(platform::path_from_utf8("Relatório ção.zip").wstring(), L"Relatório ção.zip");
  EXPECT_EQ(platform::path_from_utf8("日本語").wstring(), L"\u65E5\u672C\u8A9E");
  // U+1F600 does not fit in one UTF-16 unit. Less 0x10000 it is 0xF600, whose upper ten bits give
  // D83D and lower ten DE00.
  EXPECT_EQ(platform::path_from_utf8("😀").wstring(), L"\xD83D\xDE00");
}

// "If the file already exists: Ask" counted only the ASCII names and
// replaced relatório anual.txt without a question.
TEST(PathText, ExistingFilesWithUnicodeNamesAreCountedForTheQuestion) {
  ScratchDir scratch;
  const std::vector<std::string> names = {"Relatórios/relatório anual.txt", "Relatórios/ação.txt", "日本語/ファイル.txt",
                                          "emoji 😀.txt", "plain.txt"};
  std::vector<ItemFields> items;
  for (const auto& name : names) {
    ItemFields item;
    // The item keeps the name with forward slashes and in UTF-8; the counting has to turn it into
    // the same path that the loop below creates.
    item.path = name;
    // The size is read before the item is added, so the indexes run from 0 to 4.
    item.index = static_cast<std::uint32_t>(items.size());
    items.push_back(item);
  }
  for (const auto& name : names) {
    const auto file = scratch.path() / platform::path_from_utf8(name);
    std::filesystem::create_directories(file.parent_path());
    write_text(file, "minhas edições");
  }
  // All five files exist, so the count must be 5; if names outside ASCII were lost, just plain.txt
  // would be found and the count would be 1.
  EXPECT_EQ(count_existing(items, std::nullopt, scratch.path()), names.size());
}

// Explorer starts one process per selected file: a later start hands its
// paths to the first, which gathers them; a start of another kind does not.
TEST(Handover, ALaterStartHandsItsPathsToTheFirst) {
  // The clock value makes the kind differ from one run to the next, so another test run at the
  // same time does not answer this one.
  const std::string kind = "test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  const platform::HandoverTimes times{std::chrono::milliseconds(1500), std::chrono::milliseconds(8000)};
  std::optional<std::vector<std::string>> first;
  std::thread gathering([&] { first = platform::hand_over_or_gather(kind, {"C:\\a.txt"}, times); });
  // Gives the thread time to become the first start. If it had not, the next call would gather for
  // itself and would not return nullopt.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // nullopt means that the paths were handed over. These checks are EXPECT and not ASSERT, because
  // returning before the join would destroy a running thread object and end the process. The two
  // calls follow each other, which fixes the order of the gathered paths.
  EXPECT_EQ(platform::hand_over_or_gather(kind, {"C:\\日本語 b.txt", "C:\\emoji 😀.txt"}, times), std::nullopt);
  EXPECT_EQ(platform::hand_over_or_gather(kind, {"C:\\c.txt"}, times), std::nullopt);
  // The thread writes the result, so it may be read only after the join.
  gathering.join();
  ASSERT_TRUE(first.has_value());
  // The list holds what the later starts handed over; the first one's own C:\a.txt is not in it.
  EXPECT_EQ(*first, (std::vector<std::string>{"C:\\日本語 b.txt", "C:\\emoji 😀.txt", "C:\\c.txt"}));
  // Nobody gathers any more: the next start is a first one itself.
  const platform::HandoverTimes short_times{std::chrono::milliseconds(100), std::chrono::milliseconds(200)};
  // An empty list is not the same as nullopt: this start gathered and nobody came. The short times
  // keep that wait brief.
  EXPECT_EQ(platform::hand_over_or_gather(kind, {"C:\\d.txt"}, short_times), std::vector<std::string>{});
}

// Items below a folder whose path is past 260 characters, and past 1,000:
// the folder's resolved path is asked for again at the size the system
// gives, never cut at MAX_PATH.
TEST(LongPaths, FilesAreWrittenAndReadBackPast260And1000Characters) {
  ScratchDir scratch;
  for (const std::size_t wanted : {300u, 1000u}) {
    auto folder = platform::open_directory(scratch.path(), false);
    ASSERT_TRUE(folder);
    // Kept in step with the open folder, to measure the length and to reach the file by its full
    // path at the end.
    std::filesystem::path where = scratch.path();
    const std::string part = "pasta ção 日本語 " + std::string(40, 'x');
    for (int depth = 0; platform::path_to_utf8(where).size() < wanted; ++depth) {
      // The wanted length is part of the name, so the second round builds its own chain of folders
      // beside the first. For 300 a level adds 68 bytes: 62 for the fixed part, 5 for "300-0" and
      // one separator.
      const std::string name = part + std::to_string(wanted) + "-" + std::to_string(depth);
      // Each level is opened by its plain name through the folder above it, not by the full path.
      auto below = platform::open_subdirectory(*folder, name, true);
      ASSERT_TRUE(below) << below.error().message();
      folder = std::move(below);
      where /= platform::path_from_utf8(name);
    }
    auto file = platform::create_file_in(*folder, "relatório 😀.txt", true);
    ASSERT_TRUE(file) << file.error().message();
    ASSERT_TRUE(platform::write_all(*file, "ok", 2));
    EXPECT_TRUE(platform::is_file_in(*folder, "relatório 😀.txt"));
    ASSERT_TRUE(platform::rename_in(*folder, "relatório 😀.txt", "pronto.txt"));
    // The steps above went through the open folder; this one uses the full path, which must work
    // at this length as well.
    EXPECT_TRUE(platform::is_regular_file(where / "pronto.txt")) << wanted;
    EXPECT_GT(platform::path_to_utf8(where / "pronto.txt").size(), wanted);
  }
}

TEST(NoFollow, FolderOperationsTakePlainNamesOnly) {
  ScratchDir scratch;
  auto root = platform::open_directory(scratch.path(), false);
  ASSERT_TRUE(root);
  // Each of these could mean something other than an entry directly in the folder: its parent, the
  // folder itself, something deeper, a path on another drive or a stream of a file.
  for (const char* name : {"..", ".", "a\\b", "a/b", "C:x", "file.txt:stream", ""}) {
    EXPECT_FALSE(platform::create_file_in(*root, name, false)) << name;
    EXPECT_FALSE(platform::open_subdirectory(*root, name, true)) << name;
  }
  auto sub = platform::open_subdirectory(*root, "sub", true);
  ASSERT_TRUE(sub);
  EXPECT_EQ(platform::entry_kind_in(*root, "sub"), platform::EntryKind::Directory);
  {
    // The file is closed at the end of this block, before it is renamed and removed.
    auto file = platform::create_file_in(*sub, "a.txt", true);
    ASSERT_TRUE(file);
    ASSERT_TRUE(platform::write_all(*file, "abc", 3));
    EXPECT_FALSE(platform::create_file_in(*sub, "a.txt", true));  // exclusive
  }
  ASSERT_TRUE(platform::rename_in(*sub, "a.txt", "b.txt"));
  EXPECT_TRUE(platform::is_file_in(*sub, "b.txt"));
  // The old name must be gone, or the rename would have been a copy.
  EXPECT_EQ(platform::entry_kind_in(*sub, "a.txt"), platform::EntryKind::None);
  // A file where a folder should be is no folder.
  EXPECT_FALSE(platform::open_subdirectory(*sub, "b.txt", true));
  // Removal takes a plain name within the open folder, like the other operations.
  ASSERT_TRUE(platform::remove_in(*sub, "b.txt"));
}

TEST(FileIdentity, VolumeAndIndexNameOneFile) {
  ScratchDir scratch;
  write_text(scratch / "a.txt", "a");
  write_text(scratch / "b.txt", "b");
  // One file is opened twice, without and with permission to follow links; for a plain file this
  // must make no difference to its identity.
  auto a = platform::open_regular_for_reading(scratch / "a.txt", false);
  auto again = platform::open_regular_for_reading(scratch / "a.txt", true);
  auto b = platform::open_regular_for_reading(scratch / "b.txt", false);
  ASSERT_TRUE(a && again && b);
  EXPECT_EQ(a->identity, again->identity);
  EXPECT_NE(a->identity, b->identity);
  // The identity read from a path equals the one read from an open file, so the two kinds can be
  // compared with each other.
  EXPECT_EQ(platform::file_status(scratch / "a.txt", false)->identity, a->identity);
  EXPECT_FALSE(platform::open_regular_for_reading(scratch.path(), false));  // a folder
  EXPECT_FALSE(platform::open_regular_for_reading(scratch / "missing", true));
}

TEST(FileIdentity, ALinkIsNotFollowedWhenAskedNotTo) {
  ScratchDir scratch;
  write_text(scratch / "target.txt", "t");
  auto root = platform::open_directory(scratch.path(), false);
  ASSERT_TRUE(root);
  // Wine answers CreateSymbolicLinkW with success and makes nothing.
  if (!platform::create_symlink_in(*root, "link", "target.txt") ||
      platform::entry_kind_in(*root, "link") != platform::EntryKind::Symlink) {
    GTEST_SKIP() << "no symbolic links here (Wine makes none): not following them was not tested";
  }
  const auto refused = platform::open_regular_for_reading(scratch / "link", false);
  ASSERT_FALSE(refused);
  // The same error that POSIX systems give when a link is opened with O_NOFOLLOW, so callers can
  // test for one code.
  EXPECT_EQ(refused.error(), std::errc::too_many_symbolic_link_levels);
  EXPECT_TRUE(platform::open_regular_for_reading(scratch / "link", true));
  // The target comes back as it was stored, relative, and not resolved to a full path.
  EXPECT_EQ(platform::link_target(scratch / "link"), "target.txt");
  EXPECT_FALSE(platform::link_target(scratch / "target.txt"));
}

TEST(ZoneIdentifier, CopiedFromArchiveToExtractedFile) {
  ScratchDir scratch;
  // Whether streams are kept depends on the file system, so the question is put to the folder that
  // the test writes in.
  if (!platform::supports_user_attributes(scratch.path())) {
    GTEST_SKIP() << "no alternate data streams here (Wine keeps none): the Zone.Identifier copy was not tested";
  }
  const auto archive = scratch / "a.7z";
  write_text(archive, "x");
  write_text(scratch.path().wstring() + L":Zone.Identifier", "[ZoneTransfer]\r\nZoneId=3\r\n");
  const auto mark = platform::read_download_mark(archive);
  ASSERT_EQ(mark.size(), 1u);
  auto root = platform::open_directory(scratch.path(), false);
  auto file = platform::create_file_in(*root, "out.txt", false);
  ASSERT_TRUE(platform::write_attributes(*file, mark));
  EXPECT_EQ(platform::read_download_mark(scratch / "out.txt"), mark);
}

TEST(ZoneIdentifier, NoStreamNoMark) {
  ScratchDir scratch;
  write_text(scratch / "plain.7z", "x");
  // A file without a stream gives an empty result, so this test needs no skip where streams are
  // not kept.
  EXPECT_TRUE(platform::read_download_mark(scratch / "plain.7z").empty());
}

TEST(Digest, Sha256FromTheSystem) {
  ScratchDir scratch;
  write_text(scratch / "abc", "abc");
  write_text(scratch / "empty", "");
  // Digests are compared as lowercase hex. An empty file has a digest of its own, while a missing
  // file gives no value, so the two cannot be mixed up.
  EXPECT_EQ(digest_file(scratch / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(digest_file(scratch / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_FALSE(digest_file(scratch / "missing"));
}

TEST(LocalTime, ConvertsThroughTheSystem) {
  // This moment lies well inside September, so year and month are the same in whichever zone the
  // test runs. The hour is not compared, since it depends on the zone.
  const auto civil = platform::local_time(1'000'000'000);  // 2001-09-09 01:46:40 UTC
  ASSERT_TRUE(civil);
  EXPECT_EQ(civil->year, 2001);
  EXPECT_EQ(civil->month, 9);
  // 46 % 30 is 16. At UTC+5:30 the local time is 07:16, and 16 % 30 is 16 again.
  EXPECT_EQ(civil->minute % 30, 46 % 30);  // whole- and half-hour zones keep it
}

TEST(Texts, TheEngineAndTheMenuAreNamedAsOnWindows) {
  // Whole texts are compared, so new wording in the messages has to be entered here too.
  EXPECT_EQ(tr(Lang::En, "engine_missing"), "7z.dll not found. Put the 7-Zip x64 7z.dll next to Ulmora Zip.");
  EXPECT_EQ(tr(Lang::Es, "about_dll"), "7z.dll en uso");
  EXPECT_EQ(tr(Lang::En, "context_menu"), "Windows right-click menu");
}
