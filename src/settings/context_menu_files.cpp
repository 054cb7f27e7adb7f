#include "settings/context_menu_files.h"

#include <array>

#include "settings/launcher_quoting.h"

namespace {

struct Action {
  std::string_view id;
  std::string_view label_key;
  std::string_view option;
  // Compress takes the whole selection at once; the others take one archive
  // each and are started once per selected file.
  bool whole_selection;
};

constexpr std::array<Action, 3> actions{{
    {"compress", "cm_compress", "--compress", true},
    {"extract-here", "cm_extract_here", "--extract-here", false},
    {"open", "cm_open", "--open", false},
}};

// What 7-Zip reads, under the names shared-mime-info gives them (aliases
// included, since older desktops still use them).
constexpr std::string_view archive_types =
    "application/x-7z-compressed;application/zip;application/x-zip-compressed;"
    "application/x-tar;application/x-compressed-tar;application/x-bzip-compressed-tar;"
    "application/x-xz-compressed-tar;application/x-lzma-compressed-tar;"
    "application/x-zstd-compressed-tar;application/gzip;application/x-gzip;"
    "application/x-bzip2;application/x-bzip;application/x-xz;application/x-lzma;"
    "application/zstd;application/vnd.rar;application/x-rar;application/x-rar-compressed;"
    "application/x-cd-image;application/x-iso9660-image;application/vnd.ms-cab-compressed;"
    "application/x-cpio;application/x-rpm;application/vnd.debian.binary-package;"
    "application/x-archive;application/x-arj;application/x-lha;application/x-lzh-compressed;"
    "application/x-apple-diskimage;application/x-ms-wim;application/x-xar;"
    "application/x-compress;application/java-archive;";

// Installed with the entries, in the icon theme (the window uses the same design).
constexpr std::string_view icon = "ulmora-zip";

std::string label(Lang lang, const Action& action) {
  return std::string(tr(lang, action.label_key));
}

// An Exec value as stored, for Desktop Entry launchers (GIO, KIO).
std::string desktop_exec(const std::filesystem::path& program, const Action& action) {
  return key_file_escape(desktop_exec_quote(program.string()) + " " +
                         std::string(action.option) + (action.whole_selection ? " %F" : " %f"));
}

std::string application_entry_text(Lang lang, const std::filesystem::path& program) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.4\n"
      "Name=Ulmora Zip\n"
      "Icon=" + std::string(icon) + "\n"
      "TryExec=" + key_file_escape(program.string()) + "\n"
      "Exec=" + desktop_exec(program, actions[2]) + "\n"
      "Terminal=false\n"
      "Categories=Utility;Archiving;Compression;\n"
      "MimeType=" + std::string(archive_types) + "\n"
      "Actions=";
  for (const Action& action : actions) text += std::string(action.id) + ";";
  text += "\n";
  for (const Action& action : actions) {
    text += "\n[Desktop Action " + std::string(action.id) + "]\n";
    text += "Name=" + key_file_escape(label(lang, action)) + "\n";
    text += "Exec=" + desktop_exec(program, action) + "\n";
  }
  return text;
}

// Dolphin matches one type list against every selected item, so compress
// (files, folders or both) and the archive actions (files only) need two
// service menus; the shared submenu name puts them under one entry.
std::string dolphin_menu_text(Lang lang, const std::filesystem::path& program,
                              std::string_view types, bool compress) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Service\n"
      "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
      "MimeType=" + std::string(types) + "\n"
      "X-KDE-Submenu=Ulmora Zip\n"
      "Icon=" + std::string(icon) + "\n"
      "Actions=";
  for (const Action& action : actions)
    if (action.whole_selection == compress) text += std::string(action.id) + ";";
  text += "\n";
  for (const Action& action : actions) {
    if (action.whole_selection != compress) continue;
    text += "\n[Desktop Action " + std::string(action.id) + "]\n";
    text += "Name=" + key_file_escape(label(lang, action)) + "\n";
    text += "Icon=" + std::string(icon) + "\n";
    text += "Exec=" + desktop_exec(program, action) + "\n";
  }
  return text;
}

// Nemo quotes each selected path itself and splits the line like a shell,
// so the program is a shell word; "%" is its token character.
std::string nemo_action_text(Lang lang, const std::filesystem::path& program,
                             const Action& action) {
  std::string quoted_program;
  for (const char c : shell_quote(program.string())) quoted_program += c == '%' ? "%%" : std::string(1, c);
  std::string name;
  for (const char c : label(lang, action)) name += c == '%' ? "%%" : std::string(1, c);
  return "[Nemo Action]\n"
         "Name=" + key_file_escape(name) + "\n"
         "Comment=" + key_file_escape(name) + "\n"
         "Exec=" + key_file_escape(quoted_program + " " + std::string(action.option) + " %F") + "\n"
         "Icon-Name=" + std::string(icon) + "\n" +
         (action.whole_selection ? "Selection=notnone\nExtensions=any;\n"
                                 : "Selection=s\nExtensions=nodirs;\n");
}

// GNOME Files runs a script with the selected local files as arguments,
// named relative to the folder shown, which is the working folder. Each
// path stays one argument from start to end: nothing is split or expanded.
std::string gnome_script_text(const std::filesystem::path& program, const Action& action) {
  std::string text = "#!/bin/sh\n" + std::string(script_marker) +
                     ": written by Ulmora Zip; turning its file manager menu off removes it.\n"
                     "program=" + shell_quote(program.string()) + "\n" +
                     R"SH(
# Without arguments, fall back on the list GNOME Files also exports: one path
# per line, so there a name holding a line break cannot be told apart.
if [ $# -eq 0 ] && [ -n "${NAUTILUS_SCRIPT_SELECTED_FILE_PATHS:-}" ]; then
  IFS='
'
  set -f
  set -- $NAUTILUS_SCRIPT_SELECTED_FILE_PATHS
  set +f
  unset IFS
fi
for path do
  case $path in
    /*) ;;
    *) path=$PWD/$path ;;
  esac
  set -- "$@" "$path"
  shift
done
[ $# -gt 0 ] || exit 0
)SH";
  const std::string option(action.option);
  if (action.whole_selection) return text + "exec \"$program\" " + option + " \"$@\"\n";
  return text + "[ $# -eq 1 ] && exec \"$program\" " + option + " \"$1\"\n" +
         "for path do\n  \"$program\" " + option + " \"$path\" &\ndone\n";
}

// A file name for a script labelled `text`: no folder separators, not hidden.
std::string script_name(std::string_view text) {
  std::string name;
  for (const char c : text) name += c == '/' ? '-' : c;
  if (name.empty() || name.front() == '.') name.insert(0, "Ulmora Zip ");
  return name;
}

}  // namespace

std::vector<MenuFile> context_menu_files(Lang lang, const std::filesystem::path& program) {
  std::vector<MenuFile> files;
  files.push_back({application_entry, application_entry_text(lang, program), false});
  // Dolphin runs only executable service menus from the user's folder.
  files.push_back({"kio/servicemenus/ulmora-zip.desktop",
                   dolphin_menu_text(lang, program, "all/all;", true), true});
  files.push_back({"kio/servicemenus/ulmora-zip-files.desktop",
                   dolphin_menu_text(lang, program, "all/allfiles;", false), true});
  for (const Action& action : actions) {
    files.push_back({"nemo/actions/ulmora-zip-" + std::string(action.id) + ".nemo_action",
                     nemo_action_text(lang, program, action), false});
  }
  for (const Action& action : actions) {
    files.push_back({scripts_folder / script_name(label(lang, action)),
                     gnome_script_text(program, action), true});
  }
  return files;
}

std::vector<std::filesystem::path> fixed_menu_files() {
  std::vector<std::filesystem::path> paths = {"kio/servicemenus/ulmora-zip.desktop",
                                              "kio/servicemenus/ulmora-zip-files.desktop"};
  for (const Action& action : actions)
    paths.push_back("nemo/actions/ulmora-zip-" + std::string(action.id) + ".nemo_action");
  paths.push_back(application_entry);
  return paths;
}
