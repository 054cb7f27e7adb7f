// The Explorer right-click menu and "Open with" on Windows, written under
// the current user's classes so no administrator rights are needed. The keys
// are those of the registration table.
#include "platform/path_text.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/context_menu.h"
#include "settings/explorer_registration.h"

namespace {

using Result = std::expected<void, std::string>;

}  // namespace

Result install_context_menu(Lang lang) {
  const auto exe = platform::executable_path();
  if (exe.empty()) return std::unexpected(std::string("cannot find the program's own path"));
  const auto registration = explorer::registration(platform::path_to_utf8(exe), lang);
  Result result;
  for (const auto& value : registration.values) {
    result = platform::write_user_string(value.key, value.name, value.data);
    if (!result) break;
  }
  platform::notify_associations_changed();
  return result;
}

Result uninstall_context_menu() {
  // Any executable path gives the same keys; only the values differ.
  const auto registration = explorer::registration("", Lang::En);
  for (const auto& key : registration.own_keys) {
    if (!platform::user_key_exists(key)) continue;
    if (auto deleted = platform::delete_user_key_tree(key); !deleted) return deleted;
  }
  for (const auto& value : registration.shared_values)
    if (auto deleted = platform::delete_user_value(value.key, value.name); !deleted) return deleted;
  for (const auto& key : registration.parents)
    if (auto deleted = platform::delete_user_key_if_empty(key); !deleted) return deleted;
  platform::notify_associations_changed();
  return {};
}

bool context_menu_installed() { return platform::user_key_exists(explorer::files_menu_key()); }
