// The compress form as the compress screen and its options panel drive it:
// inputs, the proposed destination, the validation line, what the panel
// shows, and the start of the job.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

namespace fs = std::filesystem;

class CompressScreen : public AppTest {
 protected:
  void SetUp() override {
    fixture::write_file(dir_ / "data" / "report.docx", "report");
    fixture::write_file(dir_ / "data" / "notes.txt", "notes");
    fixture::write_file(dir_ / "data" / "photos" / "a.jpg", "jpeg");
  }
  fs::path data(const char* name) const { return dir_ / "data" / name; }
  std::string data_text(const char* name) const { return data(name).string(); }
};

TEST_F(CompressScreen, AddingProposesTheDestinationAndRemovingProposesItAgain) {
  App& app = make_app();
  app.add_inputs({data("report.docx")});
  EXPECT_EQ(app.compress.destination(), data_text("report.7z"));
  app.add_inputs({data("notes.txt"), data("report.docx")});
  EXPECT_EQ(app.compress.inputs(), (std::vector<fs::path>{data("report.docx"), data("notes.txt")}));
  EXPECT_EQ(app.compress.destination(), data_text("data.7z")) << "several inputs take their folder's name";

  app.compress.remove_input(0);
  EXPECT_EQ(app.compress.inputs(), (std::vector<fs::path>{data("notes.txt")}));
  EXPECT_EQ(app.compress.destination(), data_text("notes.7z"));
  app.compress.last_change.reset();
  app.compress.remove_input(5);
  EXPECT_EQ(app.compress.inputs().size(), 1u);
  EXPECT_FALSE(app.compress.last_change) << "a row that is not there changes nothing";
  app.compress.remove_input(0);
  EXPECT_TRUE(app.compress.inputs().empty());
  EXPECT_EQ(app.compress.destination(), "");
  EXPECT_EQ(app.screen, Screen::Compress) << "the empty form stays on screen";
}

TEST_F(CompressScreen, ChoicesThatChangeTheArchiveProposeTheDestinationAndMakeTheEstimateDue) {
  App& app = make_app();
  app.add_inputs({data("report.docx")});
  const std::vector<std::function<void(App&)>> changes{
      [](App& a) { a.compress.set_format("gzip"); },
      [](App& a) { a.compress.set_preset(2); },
      [](App& a) { a.compress.set_split(6); },
      [](App& a) { a.compress.set_custom_volume("10"); },
      [](App& a) { a.compress.set_separate_archives(true); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    app.compress.last_change.reset();
    changes[i](app);
    EXPECT_TRUE(app.compress.last_change) << "change " << i;
  }
  EXPECT_EQ(app.compress.destination(), (dir_ / "data").string()) << "separate archives propose the folder";
  app.compress.set_separate_archives(false);
  EXPECT_EQ(app.compress.destination(), data_text("report.docx.gz"));

  // Choosing what is already chosen is no change.
  app.compress.last_change.reset();
  app.compress.set_format("gzip");
  app.compress.set_preset(2);
  app.compress.set_preset(3);
  app.compress.set_split(6);
  app.compress.set_split(7);
  app.compress.set_custom_volume("10");
  app.compress.set_separate_archives(false);
  EXPECT_FALSE(app.compress.last_change);
  EXPECT_EQ(app.compress.preset(), 2u);
  EXPECT_EQ(app.compress.split(), 6u);
}

TEST_F(CompressScreen, AnEditedDestinationKeepsItsNameAndFollowsTheFormatsExtension) {
  App& app = make_app();
  app.add_inputs({data("report.docx")});
  app.compress.edit_destination("/out/x.zip");
  EXPECT_TRUE(app.compress.destination_edited());
  app.compress.set_format("zip");
  app.compress.set_format("7z");
  EXPECT_EQ(app.compress.destination(), "/out/x.7z");
  app.add_inputs({data("notes.txt")});
  EXPECT_EQ(app.compress.destination(), "/out/x.7z") << "new inputs do not replace a typed destination";
  app.compress.edit_destination("/out/x.bak");
  app.compress.set_format("zip");
  EXPECT_EQ(app.compress.destination(), "/out/x.bak");

  app.compress.set_separate_archives(true);
  EXPECT_FALSE(app.compress.destination_edited()) << "the option proposes the destination again";
  EXPECT_EQ(app.compress.destination(), (dir_ / "data").string());
}

TEST_F(CompressScreen, BrowseUsesTheSaveDialogOrTheFolderPicker) {
  App& app = make_app();
  app.add_inputs({data("report.docx")});

  pickers_->answers.push_back({});
  app.compress_flow.browse_destination();
  ASSERT_EQ(pickers_->calls.size(), 1u);
  ASSERT_EQ(pickers_->calls[0].filters.size(), 1u);
  EXPECT_EQ(pickers_->calls[0].filters[0].name, "7z");
  EXPECT_EQ(pickers_->calls[0].filters[0].extensions, (std::vector<std::string>{"7z"}));
  EXPECT_EQ(app.compress.destination(), data_text("report.7z")) << "a cancel changes nothing";
  EXPECT_FALSE(app.compress.destination_edited());

  app.compress.set_format("bzip2");
  pickers_->answers.push_back({"/out/backup"});
  app.compress_flow.browse_destination();
  EXPECT_EQ(pickers_->calls.back().filters[0].name, "bz2");
  EXPECT_EQ(app.compress.destination(), "/out/backup.bz2") << "a name without extension gets the format's";
  EXPECT_TRUE(app.compress.destination_edited());
  pickers_->answers.push_back({"/out/backup.data"});
  app.compress_flow.browse_destination();
  EXPECT_EQ(app.compress.destination(), "/out/backup.data");

  app.compress.set_separate_archives(true);
  pickers_->answers.push_back({"/out/folder"});
  app.compress_flow.browse_destination();
  EXPECT_TRUE(pickers_->calls.back().filters.empty()) << "the folder picker";
  EXPECT_EQ(app.compress.destination(), "/out/folder");
  EXPECT_TRUE(app.compress.destination_edited());
}

TEST_F(CompressScreen, AddButtonsPickFilesAndFolders) {
  App& app = make_app();
  pickers_->answers.push_back({data("report.docx")});
  app.compress_flow.pick_files();
  pickers_->answers.push_back({data("photos")});
  app.compress_flow.pick_folders();
  app.compress_flow.pick_files();  // cancelled
  EXPECT_EQ(app.compress.inputs(), (std::vector<fs::path>{data("report.docx"), data("photos")}));
  ASSERT_EQ(pickers_->calls.size(), 3u);
  EXPECT_EQ(pickers_->calls[0].title, "Adicionar arquivos");
  EXPECT_EQ(pickers_->calls[1].title, "Adicionar pasta");
}

struct ValidationCase {
  const char* name;
  std::vector<const char*> inputs;  // names in the data folder
  std::string format;
  std::string password;
  std::string repeat;
  bool zip_crypto;
  bool separate;
  std::optional<std::string> message;
  bool can_start;
};

void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class CompressValidation : public CompressScreen, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(CompressValidation, ShowsTheFirstFailingCheckAndEnablesTheButtonOnlyWithout) {
  const ValidationCase& c = GetParam();
  App& app = make_app();
  std::vector<fs::path> inputs;
  for (const char* name : c.inputs) inputs.push_back(data(name));
  if (!inputs.empty()) app.add_inputs(inputs);
  app.compress.set_format(c.format);
  app.compress.set_separate_archives(c.separate);
  app.compress.set_password(c.password);
  app.compress.set_password_repeat(c.repeat);
  app.compress.set_zip_crypto(c.zip_crypto);

  const auto message = app.compress.message();
  EXPECT_EQ(message ? std::optional<std::string>(std::string(*message)) : std::nullopt, c.message);
  EXPECT_EQ(app.compress_flow.can_start(), c.can_start);
  EXPECT_EQ(app.compress_flow.start_blocker().has_value(), !c.can_start) << "a greyed start says why";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompressValidation,
    ::testing::Values(
        ValidationCase{"nothing yet: the list says it", {}, "7z", "", "", false, false, std::nullopt, false},
        ValidationCase{"one file", {"report.docx"}, "7z", "", "", false, false, std::nullopt, true},
        ValidationCase{"gzip of two", {"report.docx", "notes.txt"}, "gzip", "", "", false, false,
                       "single_file_tarball", false},
        ValidationCase{"gzip of two, separately", {"report.docx", "notes.txt"}, "gzip", "", "", false, true,
                       std::nullopt, true},
        ValidationCase{"xz of a folder, separately", {"photos"}, "xz", "", "", false, true, "single_file_tarball",
                       false},
        ValidationCase{"7z repetition differs", {"report.docx"}, "7z", "secret-1", "secret-2", false, false,
                       "password_mismatch", false},
        ValidationCase{"trailing blank differs", {"report.docx"}, "zip", "secret", "secret ", false, false,
                       "password_mismatch", false},
        ValidationCase{"7z repetition not typed yet", {"report.docx"}, "7z", "secret-1", "", false, false,
                       std::nullopt, false},
        ValidationCase{"7z matching", {"report.docx"}, "7z", "secret-1", "secret-1", false, false, std::nullopt,
                       true},
        ValidationCase{"zip accented", {"report.docx"}, "zip", "señal", "señal", true, false, "zip_pw_ascii",
                       false},
        ValidationCase{"zip 100 chars AES", {"report.docx"}, "zip", std::string(100, 'a'), std::string(100, 'a'),
                       false, false, "zip_pw_long", false},
        ValidationCase{"zip 100 chars ZipCrypto", {"report.docx"}, "zip", std::string(100, 'a'),
                       std::string(100, 'a'), true, false, std::nullopt, true},
        ValidationCase{"tar ignores the password", {"report.docx"}, "tar", "a", "b", false, false, std::nullopt,
                       true}));

TEST_F(CompressScreen, AFolderWithAStreamCompressorIsOfferedTheMatchingTarball) {
  App& app = make_app();
  app.add_inputs({data("photos")});
  for (const auto& [compressor, tarball] : std::vector<std::pair<std::string, std::string>>{
           {"gzip", "tar.gz"}, {"xz", "tar.xz"}, {"bzip2", "tar.bz2"}}) {
    app.compress.set_format(compressor);
    EXPECT_FALSE(app.compress_flow.can_start()) << compressor;
    EXPECT_EQ(app.compress.proposed_tarball(), tarball) << compressor;
  }
  app.compress.set_format(*app.compress.proposed_tarball());
  EXPECT_FALSE(app.compress.proposed_tarball());
  EXPECT_TRUE(app.compress_flow.can_start());
  EXPECT_EQ(fs::path(app.compress.destination()).filename(), "photos.tar.bz2");
}

TEST_F(CompressScreen, ABlankDestinationOrAMissingEngineDisablesWithoutAMessage) {
  App& app = make_app();
  app.add_inputs({data("report.docx")});
  ASSERT_TRUE(app.compress_flow.can_start());
  app.compress.edit_destination("   ");
  EXPECT_FALSE(app.compress.message());
  EXPECT_FALSE(app.compress_flow.can_start());
  app.compress.edit_destination(" /out/a.7z ");
  EXPECT_TRUE(app.compress_flow.can_start());
  app.engine.loaded = false;
  EXPECT_FALSE(app.compress_flow.can_start());
  app.compress_flow.start();
  EXPECT_FALSE(app.running) << "a disabled start does nothing";
}

TEST_F(CompressScreen, AGreyedStartSaysTheFirstThingMissing) {
  App& app = make_app();
  const auto why = [&app]() -> std::string {
    const auto key = app.compress_flow.start_blocker();
    return key ? std::string(*key) : "";
  };
  EXPECT_EQ(why(), "start_why_inputs");
  app.add_inputs({data("report.docx")});
  EXPECT_EQ(why(), "");
  app.compress.set_password("secret");
  EXPECT_EQ(why(), "start_why_repeat") << "no amber message yet, so the button says it";
  app.compress.set_password_repeat("secre");
  EXPECT_EQ(why(), "password_mismatch");
  app.compress.set_password_repeat("secret");
  app.compress.edit_destination(" ");
  EXPECT_EQ(why(), "start_why_destination");
  app.compress.edit_destination("/out/a.7z");
  app.engine.loaded = false;
  EXPECT_EQ(why(), "start_why_engine");
}

TEST_F(CompressScreen, LinksTheEstimatesWalkFoundAreSaidLeftOutUnlessStored) {
  App& app = make_app();
  app.add_inputs({data("photos")});
  app.compress.last_change.reset();
  app.handle_event(job_event::Estimated{SizeEstimate{10, 0.5}, app.compress.estimate_request, 20, 3, 2});
  EXPECT_EQ(app.compress.links_left_out(), 2u);
  app.compress.set_store_links(true);
  EXPECT_FALSE(app.compress.links_left_out()) << "stored as links";
  app.compress.set_format("gzip");  // holds no links: the box is gone, the links are left out
  app.compress.last_change.reset();
  EXPECT_EQ(app.compress.links_left_out(), 2u);
  app.handle_event(job_event::Estimated{SizeEstimate{10, 0.5}, app.compress.estimate_request, 20, 3, 0});
  EXPECT_FALSE(app.compress.links_left_out());
}

TEST_F(CompressScreen, PresetCardsShowTheLevelTheFormatReallyUses) {
  App& app = make_app();
  const std::vector<std::pair<std::string, std::array<std::uint32_t, 3>>> cases{
      {"7z", {3, 5, 7}}, {"zip", {3, 5, 7}}, {"gzip", {1, 5, 7}},
      {"bzip2", {3, 5, 7}}, {"tar", {0, 0, 0}}, {"wim", {0, 0, 0}},
      {"tar.gz", {1, 5, 7}}, {"tar.xz", {3, 5, 7}}, {"tar.bz2", {3, 5, 7}}};
  for (const auto& [format, levels] : cases) {
    app.compress.set_format(format);
    for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(app.compress.preset_level(p), levels[p]) << format << " preset " << p;
  }
}

TEST_F(CompressScreen, FormatsThatOnlyStoreShowOneCard) {
  App& app = make_app();
  for (const auto& [format, levels] : std::vector<std::pair<std::string, bool>>{
           {"7z", true}, {"gzip", true}, {"tar", false}, {"wim", false}}) {
    app.compress.set_format(format);
    EXPECT_EQ(app.compress.has_levels(), levels) << format;
  }
}

TEST_F(CompressScreen, ACustomSplitSizeThatCannotBeReadBlocksTheStartAndSaysWhy) {
  App& app = make_app();
  app.add_inputs({data("report.docx")});
  app.compress.set_split(SPLIT_CUSTOM_ROW);
  app.compress.set_custom_volume("500,050.5");
  EXPECT_EQ(app.compress.message(), std::optional<std::string_view>("split_bad_number"));
  EXPECT_FALSE(app.compress_flow.can_start());
  app.compress.set_custom_volume("0,5");
  EXPECT_FALSE(app.compress.message());
  EXPECT_TRUE(app.compress_flow.can_start());
}

TEST_F(CompressScreen, TheFormatListHoldsTheWritableFormatsInOrder) {
  App& app = make_app();
  const std::vector<std::string> all{"7z", "zip", "tar", "tar.gz", "tar.xz", "tar.bz2", "wim", "gzip", "bzip2", "xz"};
  EXPECT_EQ(app.compress_flow.offered_formats(), all) << "the engine writes every one of them";
  app.engine.loaded = false;
  EXPECT_EQ(app.compress_flow.offered_formats(), all);
}

TEST_F(CompressScreen, PasswordBlockFollowsTheFormat) {
  App& app = make_app();
  struct Case {
    std::string format;
    std::string password;
    bool takes_password;
    bool encrypt_names;
  };
  for (const Case& c : {Case{"7z", "", true, false}, Case{"7z", "pw", true, true}, Case{"zip", "pw", true, false},
                        Case{"tar", "pw", false, false}, Case{"xz", "pw", false, false}}) {
    app.compress.set_format(c.format);
    app.compress.set_password(c.password);
    EXPECT_EQ(app.compress.takes_password(), c.takes_password) << c.format;
    EXPECT_EQ(app.compress.encrypt_names_available(), c.encrypt_names) << c.format << " '" << c.password << "'";
  }
  app.compress.set_password("correct horse battery staple");
  EXPECT_EQ(app.compress.password_grade().strength, PasswordStrength::Strong);
}

TEST_F(CompressScreen, TheLinksBoxShowsForFormatsThatHoldLinksAndReachesTheJob) {
  App& app = make_app();
  for (const auto& [format, holds] : std::vector<std::pair<std::string, bool>>{
           {"7z", true}, {"zip", true}, {"wim", true}, {"gzip", false}, {"xz", false}}) {
    app.compress.set_format(format);
    EXPECT_EQ(app.compress.holds_links(), holds) << format;
  }
  app.compress.set_format("7z");
  EXPECT_FALSE(app.compress.options().store_links) << "off for every new form";
  app.compress.set_store_links(true);
  EXPECT_TRUE(app.compress.options().store_links);
}

TEST_F(CompressScreen, RepetitionBadge) {
  App& app = make_app();
  struct Case {
    std::string password;
    std::string repeat;
    PasswordMatch badge;
  };
  for (const Case& c : {Case{"", "", PasswordMatch::Pending}, Case{"abc", "", PasswordMatch::Pending},
                        Case{"abc", "abc", PasswordMatch::Equal}, Case{"abc", "abd", PasswordMatch::Different},
                        Case{"", "x", PasswordMatch::Different}}) {
    app.compress.set_password(c.password);
    app.compress.set_password_repeat(c.repeat);
    EXPECT_EQ(app.compress.password_match(), c.badge) << "'" << c.password << "' / '" << c.repeat << "'";
  }
}

TEST_F(CompressScreen, VolumesTheirWarningAndTheNumberOfParts) {
  App& app = make_app();
  struct Case {
    std::size_t split;
    std::string custom;
    std::optional<std::uint64_t> size;
    bool small;
  };
  for (const Case& c : {Case{0, "50", std::nullopt, false}, Case{2, "50", 100u << 20, false},
                        Case{6, "0,05", 52428u, true}, Case{6, "0.0977", 102445u, false}, Case{6, "0", std::nullopt, false},
                        Case{6, "many", std::nullopt, false}}) {
    app.compress.set_split(c.split);
    app.compress.set_custom_volume(c.custom);
    EXPECT_EQ(app.compress.volume_size(), c.size) << c.split << " " << c.custom;
    EXPECT_EQ(app.compress.volumes_too_small(), c.small) << c.split << " " << c.custom;
  }

  app.compress.set_split(2);  // 100 MB
  EXPECT_FALSE(app.compress.estimated_parts()) << "no estimate yet";
  app.compress.estimate = CompressForm::Estimate{1, 1, std::nullopt};
  EXPECT_FALSE(app.compress.estimated_parts()) << "only the input totals";
  for (const auto& [size, parts] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {0, 1}, {1, 1}, {100u << 20, 1}, {(100u << 20) + 1, 2}, {250u << 20, 3}}) {
    app.compress.estimate = CompressForm::Estimate{1, 1, SizeEstimate{size, 1.0}};
    EXPECT_EQ(app.compress.estimated_parts(), parts) << size;
  }
  app.compress.set_split(0);
  EXPECT_FALSE(app.compress.estimated_parts()) << "not split";
}

TEST_F(CompressScreen, StartWritesTheArchiveWithTheChosenOptionsAndRemembersFormatAndPreset) {
  App& app = make_app();
  app.add_inputs({data("report.docx"), data("photos")});
  app.compress.set_format("zip");
  app.compress.set_preset(0);
  app.compress.set_password("secret");
  app.compress.set_password_repeat("secret");
  app.compress.set_zip_crypto(true);
  app.compress_flow.start();
  ASSERT_TRUE(app.running);
  EXPECT_EQ(app.running->phase_key, "compressing");
  const Settings saved = load_settings(settings_path());
  EXPECT_EQ(saved.format, "zip");
  EXPECT_EQ(saved.preset, 0u);
  app.compress_flow.start();
  EXPECT_EQ(app.running->phase_key, "compressing") << "no second job while one runs";

  finish_job();
  EXPECT_FALSE(app.running);
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(app).summary.state, ResultState::Done) << ::testing::PrintToString(open_window<ResultWindow>(app).summary.errors);
  ASSERT_GE(open_window<ResultWindow>(app).summary.lines.size(), 3u);
  EXPECT_EQ(open_window<ResultWindow>(app).summary.lines[0], "Criado: " + data_text("data.zip"));
  EXPECT_EQ(open_window<ResultWindow>(app).summary.lines.back(), "Verificação CRC: OK (2 arquivos testados)");
  EXPECT_EQ(open_window<ResultWindow>(app).summary.digests.size(), 1u);
  EXPECT_TRUE(fixture::run("7z l -slt -psecret " + fixture::quote(data_text("data.zip")) +
                           " | grep -q 'Method = ZipCrypto'"));
}

TEST_F(CompressScreen, SeparateArchivesGoIntoTheChosenFolder) {
  App& app = make_app();
  app.preferences.set_default_verify(false);
  app.add_inputs({data("notes.txt"), data("photos")});
  app.compress.set_format("7z");
  app.compress.set_separate_archives(true);
  app.compress.edit_destination((dir_ / "out").string());
  app.compress_flow.start();
  finish_job();
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(app).summary.state, ResultState::Done) << ::testing::PrintToString(open_window<ResultWindow>(app).summary.errors);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "notes.7z"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "photos.7z"));
  EXPECT_TRUE(open_window<ResultWindow>(app).summary.digests.empty()) << "no verification asked";
}

}  // namespace
