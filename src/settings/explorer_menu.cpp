// The Explorer right-click menu on Windows: a cascading "Ulmora Zip" entry
// for files (compress, extract here, open) and folders (compress), written
// under the current user's classes so no administrator rights are needed.
#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/context_menu.h"

namespace {

using Result = std::expected<void, std::string>;

constexpr const char* files_key = "Software\\Classes\\*\\shell\\UlmoraZip";
constexpr const char* folders_key = "Software\\Classes\\Directory\\shell\\UlmoraZip";

struct MenuItem {
  const char* name;       // the numeric prefix fixes Explorer's order
  const char* label_key;
  const char* option;
  bool for_folders;
};

constexpr MenuItem items[] = {
    {"1compress", "cm_compress", "--compress", true},
    {"2extract", "cm_extract_here", "--extract-here", false},
    {"3open", "cm_open", "--open", false},
};

Result write_verb(const std::string& key, bool folders, Lang lang, const std::string& exe) {
  const std::string quoted_exe = "\"" + exe + "\"";
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"MUIVerb", "Ulmora Zip"},
                                    {"SubCommands", ""},
                                    {"Icon", quoted_exe + ",0"}}) {
    if (auto written = platform::write_user_string(key, name, value); !written) return written;
  }
  for (const auto& item : items) {
    if (folders && !item.for_folders) continue;
    const std::string item_key = key + "\\shell\\" + item.name;
    if (auto written = platform::write_user_string(item_key, "MUIVerb", std::string(tr(lang, item.label_key)));
        !written) {
      return written;
    }
    const std::string command = quoted_exe + " " + item.option + " \"%1\"";
    if (auto written = platform::write_user_string(item_key + "\\command", "", command); !written) return written;
  }
  return {};
}

}  // namespace

Result install_context_menu(Lang lang) {
  const auto exe = platform::executable_path();
  if (exe.empty()) return std::unexpected(std::string("cannot find the program's own path"));
  if (auto written = write_verb(files_key, false, lang, exe.string()); !written) return written;
  return write_verb(folders_key, true, lang, exe.string());
}

Result uninstall_context_menu() {
  for (const char* key : {files_key, folders_key}) {
    if (!platform::user_key_exists(key)) continue;
    if (auto deleted = platform::delete_user_key_tree(key); !deleted) return deleted;
  }
  return {};
}

bool context_menu_installed() { return platform::user_key_exists(files_key); }
