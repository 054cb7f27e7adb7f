#include "settings/context_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_text.h"
#include "platform/paths.h"
#include "platform/scoped_env.h"
#include "platform/scratch_dir.h"
#include "settings/context_menu_files.h"
#include "settings/launcher_parsing.h"
#include "settings/launcher_quoting.h"

namespace fs = std::filesystem;

namespace {

using Argv = std::vector<std::string>;

// Clicked names that a launcher could split, expand or unquote by mistake.
const std::vector<std::string> awkward_names = {
    "Bob's \"best\" $HOME `id` files.zip",
    "back\\slash 100% \\$x.7z",
    "--selftest",
};

// Under a temporary data folder, with a stand-in program whose path needs
// quoting and which records each call's arguments in its own file.
class ContextMenu : public testing::Test {
 protected:
  // May run again within a test that has changed `program`: folders that exist are no error, and
  // the script is written at the new path.
  void SetUp() override {
    fs::create_directories(records());
    fs::create_directories(program.parent_path());
    // Each call writes its arguments to a file named after its process ID, so calls running side
    // by side do not mix. A NUL ends each argument, since an argument can hold a line break but
    // not a NUL. The file gets its final name once complete, so a reader does not take half a
    // record for a call.
    write_text(program,
               "#!/bin/sh\n"
               "out=\"$ULMORA_FAKE_RECORD/call-$$\"\n"
               "for a do printf '%s\\0' \"$a\"; done > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    // Launchers start the program directly, which needs the execute permission.
    fs::permissions(program, fs::perms{0755});
    record_env.set(records().string());
    // Removes a selection inherited from the surrounding session, which the GNOME scripts would
    // take for clicked files.
    nautilus_env.set(std::nullopt);
  }

  fs::path records() const { return dir / "records"; }

  // Waits for `count` recorded calls (launchers may return before the
  // program has run) and gives their arguments in a stable order.
  std::vector<Argv> calls(std::size_t count) const {
    // A limit for launches that do not happen: the loop then ends with the calls found so far, and
    // the caller's comparison fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<Argv> found;
    while (true) {
      found.clear();
      for (const auto& entry : fs::directory_iterator(records())) {
        // A record still being written; it is picked up on a later round under its final name.
        if (entry.path().extension() == ".tmp") continue;
        Argv argv;
        const std::string bytes = read_text(entry.path());
        // Splits at the NUL that the script puts after each argument and needs the last one as
        // well. "--open\0/a\0" gives "--open" from 0 to 6 and "/a" from 7 to 9; the next start,
        // 10, is the size and ends the loop. An empty argument stays as an empty string.
        for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
          end = bytes.find('\0', start);
          argv.push_back(bytes.substr(start, end - start));
        }
        found.push_back(argv);
      }
      // More calls than expected are returned too, so an extra start of the program shows up in
      // the comparison.
      if (found.size() >= count || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Neither the directory order nor the process IDs say which call came first. Expected lists
    // with several calls must therefore be written in sorted order.
    std::sort(found.begin(), found.end());
    // Clears the records so that the next use counts new calls only.
    for (const auto& entry : fs::directory_iterator(records())) fs::remove(entry.path());
    return found;
  }

  fs::path data() const { return dir / "share"; }

  // Maps each file's path below the data folder to its content, so comparing two snapshots finds
  // added, missing and changed files. Empty folders do not show.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    // Before the first installation the folder does not exist, and iterating over it would throw.
    if (!fs::exists(data())) return files;
    for (const auto& entry : fs::recursive_directory_iterator(data()))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), data()).string()] = read_text(entry.path());
    return files;
  }

  std::string text_of(const fs::path& relative) const { return read_text(data() / relative); }

  ScratchDir dir;
  ScopedEnv record_env{"ULMORA_FAKE_RECORD", std::nullopt};
  ScopedEnv nautilus_env{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", std::nullopt};
  // Kept unset because the tests pass the data folder themselves; the one for the defaults sets
  // it.
  ScopedEnv data_env{"XDG_DATA_HOME", std::nullopt};
  // Must be declared after `dir`, which its initial value uses. The name holds the characters that
  // are special to a shell, to key files or to Exec lines, so quoting left out at one level
  // changes the path.
  fs::path program = dir / "Program Files \"Q\" $X it's `b` back\\slash 100%" / "ulmora zip";
};

// Quotes each word for the shell; the space left at the end does no harm.
std::string sh_command(const std::vector<std::string>& words) {
  std::string command;
  for (const auto& word : words) command += shell_quote(word) + " ";
  return command;
}

}  // namespace

TEST_F(ContextMenu, InstallAndUninstallChangeTheStatus) {
  EXPECT_FALSE(context_menu_installed(data()));
  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  EXPECT_TRUE(context_menu_installed(data()));

  const auto files = snapshot();
  for (const char* expected :
       {"applications/ulmora-zip.desktop", "kio/servicemenus/ulmora-zip.desktop",
        "kio/servicemenus/ulmora-zip-files.desktop", "nemo/actions/ulmora-zip-compress.nemo_action",
        "nemo/actions/ulmora-zip-extract-here.nemo_action", "nemo/actions/ulmora-zip-open.nemo_action",
        "nautilus/scripts/Compress with Ulmora Zip", "nautilus/scripts/Extract here (Ulmora Zip)",
        "nautilus/scripts/Open with Ulmora Zip"})
    EXPECT_TRUE(files.contains(expected)) << expected;
  // Together with the names above, this shows that nothing else was written.
  EXPECT_EQ(files.size(), 9u);
  // KDE runs a user's service menus, and GNOME Files lists scripts, when the file is executable;
  // one file of each kind is checked.
  for (const char* executable :
       {"kio/servicemenus/ulmora-zip.desktop", "nautilus/scripts/Open with Ulmora Zip"})
    EXPECT_NE(fs::status(data() / executable).permissions() & fs::perms::owner_exec, fs::perms::none)
        << executable;

  ASSERT_TRUE(uninstall_context_menu(data()));
  EXPECT_FALSE(context_menu_installed(data()));
  // No file may be left; folders that are now empty would not show here.
  EXPECT_TRUE(snapshot().empty());
}

TEST_F(ContextMenu, InstallingTwiceRewritesTheSameFiles) {
  ASSERT_TRUE(install_context_menu(Lang::Es, program, data()));
  const auto first = snapshot();
  ASSERT_TRUE(install_context_menu(Lang::Es, program, data()));
  // Names and contents are both compared, so a second installation may neither add files nor
  // append to the ones there.
  EXPECT_EQ(snapshot(), first);
}

TEST_F(ContextMenu, LabelsKeepTheLanguageOfTheirInstallation) {
  ASSERT_TRUE(install_context_menu(Lang::Es, program, data()));
  EXPECT_EQ(key_file_value(text_of(application_entry), "Desktop Action extract-here", "Name"),
            tr(Lang::Es, "cm_extract_here"));
  // GNOME Files shows a script's file name as its label, so here the language decides the name of
  // the file and not just its content.
  EXPECT_TRUE(fs::exists(data() / scripts_folder / std::string(tr(Lang::Es, "cm_compress"))));

  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  EXPECT_EQ(key_file_value(text_of(application_entry), "Desktop Action extract-here", "Name"),
            tr(Lang::En, "cm_extract_here"));
  EXPECT_EQ(key_file_value(text_of("nemo/actions/ulmora-zip-open.nemo_action"), "Nemo Action", "Name"),
            tr(Lang::En, "cm_open"));
  // The Spanish scripts have other names, so writing the English ones does not overwrite them. The
  // installation has to remove them, or more than three files would be listed.
  std::vector<std::string> scripts;
  for (const auto& entry : fs::directory_iterator(data() / scripts_folder))
    scripts.push_back(entry.path().filename());
  std::sort(scripts.begin(), scripts.end());
  EXPECT_EQ(scripts, (std::vector<std::string>{"Compress with Ulmora Zip", "Extract here (Ulmora Zip)",
                                               "Open with Ulmora Zip"}));
}

TEST_F(ContextMenu, StatusLooksOnlyAtTheApplicationEntry) {
  ASSERT_TRUE(install_context_menu(Lang::Pt, program, data()));
  // Two of the nine files go, yet the status stays on; it changes once the application entry is
  // removed.
  fs::remove(data() / "kio/servicemenus/ulmora-zip.desktop");
  fs::remove(data() / "nemo/actions/ulmora-zip-compress.nemo_action");
  EXPECT_TRUE(context_menu_installed(data()));
  fs::remove(data() / application_entry);
  EXPECT_FALSE(context_menu_installed(data()));
  // Turning off still clears what is left.
  ASSERT_TRUE(uninstall_context_menu(data()));
  EXPECT_TRUE(snapshot().empty());
}

TEST_F(ContextMenu, UninstallLeavesOtherFilesAlone) {
  EXPECT_TRUE(uninstall_context_menu(data()));  // nothing there at all
  fs::create_directories(data() / scripts_folder);
  fs::create_directories(data() / "applications");
  write_text(data() / scripts_folder / "My script", "#!/bin/sh\necho mine\n");
  // Begins with the name of one of our scripts, so removal has to compare whole names and not
  // beginnings.
  write_text(data() / scripts_folder / "Compress with Ulmora Zip.bak", "#!/bin/sh\n# my copy\n");
  write_text(data() / "applications/other.desktop", "[Desktop Entry]\n");
  const auto before = snapshot();
  EXPECT_TRUE(uninstall_context_menu(data()));
  EXPECT_EQ(snapshot(), before);

  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  ASSERT_TRUE(uninstall_context_menu(data()));
  // A full round of installing and removing must also leave these three files with the same
  // content.
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ContextMenu, FailuresAreReported) {
  struct Case {
    const char* what;
    fs::path program;
    std::string expected_in_error;
  };
  // The second path holds the byte E9, which in UTF-8 starts a longer sequence; the "/" after it
  // cannot continue one, so the path is not valid UTF-8.
  const Case cases[] = {
      {"relative program", "ulmora-zip", "program"},
      {"program path not UTF-8", "/opt/caf\xE9/ulmora-zip", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = install_context_menu(Lang::En, c.program, data());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find(c.expected_in_error), std::string::npos) << result.error();
    // Both programs are refused before the application entry is written, so the status stays off.
    EXPECT_FALSE(context_menu_installed(data()));
  }

  // A plain file stands where the data folder should be, so no folder can be made below it.
  write_text(dir / "not a folder", "");
  const auto blocked = install_context_menu(Lang::En, program, dir / "not a folder");
  ASSERT_FALSE(blocked);
  EXPECT_NE(blocked.error().find("Not a directory"), std::string::npos) << blocked.error();

  // Stopped halfway: what was written stays, and turning off clears it.
  fs::create_directories(data() / "nemo");
  // This file takes the place of the folder for the Nemo actions, so the installation fails when
  // it gets there.
  write_text(data() / "nemo/actions", "in the way");
  const auto halfway = install_context_menu(Lang::En, program, data());
  ASSERT_FALSE(halfway);
  EXPECT_NE(halfway.error().find((data() / "nemo/actions").string() + ": "), std::string::npos)
      << halfway.error();
  // The application entry was written before the failure, and the status looks at that file alone.
  EXPECT_TRUE(context_menu_installed(data()));
  ASSERT_TRUE(uninstall_context_menu(data()));
  EXPECT_FALSE(context_menu_installed(data()));
}

TEST_F(ContextMenu, DesktopExecLinesStartTheProgramWithTheClickedPaths) {
  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  struct Line {
    const char* file;
    const char* group;
    const char* option;  // nullptr: no such action in that file
  };
  const Line lines[] = {
      {"applications/ulmora-zip.desktop", "Desktop Entry", "--open"},
      {"applications/ulmora-zip.desktop", "Desktop Action compress", "--compress"},
      {"applications/ulmora-zip.desktop", "Desktop Action extract-here", "--extract-here"},
      {"applications/ulmora-zip.desktop", "Desktop Action open", "--open"},
      {"kio/servicemenus/ulmora-zip.desktop", "Desktop Action compress", "--compress"},
      {"kio/servicemenus/ulmora-zip-files.desktop", "Desktop Action extract-here", "--extract-here"},
      {"kio/servicemenus/ulmora-zip-files.desktop", "Desktop Action open", "--open"},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(std::string(line.file) + " " + line.group);
    // The text is decoded in two steps, as a launcher does it. First the key file escapes are
    // undone, then the Exec line is split into arguments, "%%" becomes "%" and the clicked files
    // take the place of the field code. A mistake at either level changes the program path or
    // makes the parser give nullopt.
    const auto exec = key_file_value(text_of(line.file), line.group, "Exec");
    ASSERT_TRUE(exec);
    for (const auto& name : awkward_names) {
      const std::string clicked = "/home/u/" + name;
      EXPECT_EQ(desktop_exec_argv(*exec, {clicked}),
                (Argv{program.string(), line.option, clicked}));
    }
  }
  // Several clicked files go to one start of the program, each as its own argument; "/b c" is not
  // split at the space.
  const auto compress = key_file_value(text_of(application_entry), "Desktop Action compress", "Exec");
  EXPECT_EQ(desktop_exec_argv(*compress, {"/a", "/b c"}), (Argv{program.string(), "--compress", "/a", "/b c"}));
}

TEST_F(ContextMenu, GioLaunchesEveryEntryWithNamesUnchanged) {
  if (std::system("command -v gio > /dev/null 2>&1") != 0) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
  // GLib looks the program up before expanding "%%", so a program path with
  // "%" in it hides the entry there; every other character is fine.
  program = dir / "Program Files \"Q\" $X it's `b` back\\slash" / "ulmora zip";
  SetUp();
  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  const std::string entry = text_of(application_entry);
  for (const auto& [group, option] : {std::pair{"Desktop Entry", "--open"},
                                      std::pair{"Desktop Action compress", "--compress"},
                                      std::pair{"Desktop Action extract-here", "--extract-here"}}) {
    SCOPED_TRACE(group);
    // gio starts only an entry's main command, so each action gets an entry of its own.
    const fs::path launcher = dir / "launcher.desktop";
    // Reading the value undid the key file escapes, so they are put back before it goes into
    // another key file. Without this a backslash in the program path would be read as the start of
    // an escape.
    write_text(launcher, "[Desktop Entry]\nType=Application\nName=t\nExec=" +
                             key_file_escape(*key_file_value(entry, group, "Exec")) + "\n");
    const std::string clicked = (dir / awkward_names[0]).string();
    ASSERT_EQ(std::system(sh_command({"gio", "launch", launcher.string(), clicked}).c_str()), 0);
    // gio can return before the program has run, so the record is waited for.
    EXPECT_EQ(calls(1), (std::vector<Argv>{{option, clicked}}));
  }
}

TEST_F(ContextMenu, NemoActionsStartTheProgramWithNamesUnchanged) {
  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  for (const char* action : {"compress", "extract-here", "open"}) {
    SCOPED_TRACE(action);
    const auto exec = key_file_value(
        text_of("nemo/actions/ulmora-zip-" + std::string(action) + ".nemo_action"), "Nemo Action", "Exec");
    ASSERT_TRUE(exec);
    for (const auto& name : awkward_names) {
      // What Nemo does: each selected path quoted in place of %F, "%%" to
      // "%", and the line split like a shell's.
      const std::string clicked = (dir / name).string();
      std::string command;
      // At a "%" the index moves on to the next character to choose the case. `'/p 100%%' --open
      // %F` with /a b.zip clicked becomes `'/p 100%' --open '/a b.zip'`. Another code, or a "%" at
      // the very end, fails the assertion.
      for (std::size_t i = 0; i < exec->size(); ++i) {
        if ((*exec)[i] != '%') {
          command += (*exec)[i];
        } else if ((*exec)[++i] == 'F') {
          command += shell_quote(clicked);
        } else {
          ASSERT_EQ((*exec)[i], '%');
          command += '%';
        }
      }
      // The shell undoes both quotings, that of the program path from the file and that of the
      // clicked path added above.
      ASSERT_EQ(std::system(command.c_str()), 0);
      EXPECT_EQ(calls(1), (std::vector<Argv>{{"--" + std::string(action), clicked}}));
    }
  }
}

TEST_F(ContextMenu, GnomeScriptsPassEachPathAsOneArgument) {
  ASSERT_TRUE(install_context_menu(Lang::En, program, data()));
  const fs::path scripts = data() / scripts_folder;
  const std::string compress = (scripts / "Compress with Ulmora Zip").string();
  const std::string extract = (scripts / "Extract here (Ulmora Zip)").string();
  const std::string open = (scripts / "Open with Ulmora Zip").string();
  // Stands for the folder open in the file manager, from which the scripts run; relative names are
  // resolved against it. Its own name has a space too.
  const fs::path shown = dir / "shown folder";
  fs::create_directories(shown);
  const std::string in_shown = shown.string() + "/";

  struct Case {
    const char* what;
    std::string script;
    Argv clicked;
    std::string variable;  // NAUTILUS_SCRIPT_SELECTED_FILE_PATHS, when set
    // One inner list for each expected start of the program.
    std::vector<Argv> expected;
  };
  // Passed as an argument this name stays whole. The variable separates paths by line breaks, so
  // it could not carry it.
  const std::string newline_name = in_shown + "two\nlines.zip";
  // The expected paths are absolute even for names clicked as relative ones. For "--selftest" this
  // matters most: as a full path it can no longer be taken for an option. Compressing puts the
  // whole selection into one call, extracting makes one call per archive, and an empty selection
  // starts nothing.
  const std::vector<Case> cases = {
      {"absolute awkward name", open, {in_shown + awkward_names[0]}, "",
       {{"--open", in_shown + awkward_names[0]}}},
      {"relative names, as GNOME Files passes them", compress, {awkward_names[0], awkward_names[2]}, "",
       {{"--compress", in_shown + awkward_names[0], in_shown + awkward_names[2]}}},
      {"name with a line break as an argument", extract, {newline_name}, "",
       {{"--extract-here", newline_name}}},
      {"one program per archive", extract, {"a.7z", in_shown + awkward_names[1]}, "",
       {{"--extract-here", in_shown + "a.7z"}, {"--extract-here", in_shown + awkward_names[1]}}},
      {"only the variable", compress, {}, in_shown + awkward_names[0] + "\n/x/b c.zip\n",
       {{"--compress", in_shown + awkward_names[0], "/x/b c.zip"}}},
      {"nothing selected", compress, {}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty text in the table means that the variable is unset, not set to nothing.
    nautilus_env.set(c.variable.empty() ? std::nullopt : std::optional(c.variable));
    Argv words = {c.script};
    words.insert(words.end(), c.clicked.begin(), c.clicked.end());
    // Changes folder in the same shell that runs the script; the tests' own current folder stays
    // as it is.
    const std::string command = "cd " + shell_quote(shown.string()) + " && " + sh_command(words);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(calls(c.expected.size()), c.expected);
  }
}

TEST_F(ContextMenu, DesktopFileValidateAcceptsTheApplicationEntry) {
  if (std::system("command -v desktop-file-validate > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
  ASSERT_TRUE(install_context_menu(Lang::Pt, program, data()));
  const fs::path report = dir / "report";
  // Both output streams go to a file, so the validator's words can be shown when a check fails.
  const std::string command = "desktop-file-validate " + shell_quote((data() / application_entry).string()) +
                              " > " + shell_quote(report.string()) + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_text(report);
  // Looks at the text as well as the exit status, so a reported error fails the test either way.
  EXPECT_EQ(read_text(report).find("error"), std::string::npos) << read_text(report);
}

TEST_F(ContextMenu, DefaultsUseXdgDataHomeAndThisProgram) {
  // Must come before the calls without a folder, which look it up in this variable.
  data_env.set(data().string());
  EXPECT_FALSE(context_menu_installed());
  ASSERT_TRUE(install_context_menu(Lang::En));
  // Asks with the explicit folder, to show that the installation without one wrote to the same
  // place.
  EXPECT_TRUE(context_menu_installed(data()));
  const auto exec = key_file_value(text_of(application_entry), "Desktop Entry", "Exec");
  ASSERT_TRUE(exec);
  // Without a program argument the running executable is stored, here the test program itself. The
  // line is therefore parsed and not started.
  EXPECT_EQ(desktop_exec_argv(*exec, {"/a.7z"}),
            (Argv{platform::executable_path().string(), "--open", "/a.7z"}));
  ASSERT_TRUE(uninstall_context_menu());
  EXPECT_FALSE(context_menu_installed());
}
