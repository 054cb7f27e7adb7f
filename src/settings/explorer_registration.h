#pragma once
// Every registry key and value the Windows form writes for its Explorer menu
// and its "Open with" entries, in one table, so that turning them off removes
// exactly what turning them on wrote (and an installer can write the same).
// All keys are under HKEY_CURRENT_USER\Software\Classes.
#include <string>
#include <string_view>
#include <vector>

#include "i18n/messages.h"

namespace explorer {

inline constexpr std::string_view classes_root = "Software\\Classes";

// One archive type: its extension (without the dot) and the format name
// used in its friendly type name ("7z archive").
struct ArchiveType {
  std::string_view extension;
  std::string_view format;
};

// The extensions the engine opens that people mean as archives. Types that
// are documents or programs to their owners (.docx, .exe, .msi, .img) are
// left out: their menu and "Open with" stay theirs.
extern const std::vector<ArchiveType> archive_types;

// A REG_SZ value; an empty name is the key's default value. Keys are
// relative to HKEY_CURRENT_USER.
struct RegistryValue {
  std::string key;
  std::string name;
  std::string data;
  bool operator==(const RegistryValue&) const = default;
};

struct Registration {
  // Written in this order; each key is created as needed.
  std::vector<RegistryValue> values;
  // Keys that are ours alone: removed with everything below them.
  std::vector<std::string> own_keys;
  // Values that we add to keys other programs share (.7z\OpenWithProgids):
  // only the value is removed.
  std::vector<RegistryValue> shared_values;
  // Keys created on the way to ours that may hold nothing else (deepest
  // first): removed only when they are left empty.
  std::vector<std::string> parents;
};

// The menu key for every file; its presence means "installed".
std::string files_menu_key();

// The ProgID of one archive type ("UlmoraZip.7z").
std::string prog_id(std::string_view extension);

// The whole registration for the program at `exe` (its full path), with
// labels in `lang`.
Registration registration(const std::string& exe, Lang lang);

}  // namespace explorer
