#include "settings/explorer_registration.h"

#include <algorithm>

namespace explorer {
namespace {

struct MenuItem {
  const char* name;  // the numeric prefix fixes Explorer's order
  const char* label_key;
  const char* option;
};

constexpr MenuItem compress_item{"1compress", "cm_compress", "--compress"};
constexpr MenuItem extract_item{"2extract", "cm_extract_here", "--extract-here"};
constexpr MenuItem open_item{"3open", "cm_open", "--open"};

std::string classes(std::string_view relative) { return std::string(classes_root) + "\\" + std::string(relative); }

std::string command(const std::string& exe, const char* option) { return "\"" + exe + "\" " + option + " \"%1\""; }

std::string icon(const std::string& exe) { return "\"" + exe + "\",0"; }

// A cascading "Ulmora Zip" entry holding `items`.
void add_menu(Registration& out, const std::string& key, std::initializer_list<MenuItem> items,
              const std::string& exe, Lang lang) {
  out.values.push_back({key, "MUIVerb", "Ulmora Zip"});
  out.values.push_back({key, "SubCommands", ""});
  out.values.push_back({key, "Icon", icon(exe)});
  for (const MenuItem& item : items) {
    const std::string item_key = key + "\\shell\\" + item.name;
    out.values.push_back({item_key, "MUIVerb", std::string(tr(lang, item.label_key))});
    out.values.push_back({item_key + "\\command", "", command(exe, item.option)});
  }
  out.own_keys.push_back(key);
}

void add_parent(Registration& out, const std::string& key) {
  if (std::ranges::find(out.parents, key) == out.parents.end()) out.parents.push_back(key);
}

}  // namespace

const std::vector<ArchiveType> archive_types = {
    {"7z", "7z"},          {"zip", "zip"},        {"zipx", "zip"},       {"rar", "RAR"},
    {"001", "split"},      {"tar", "tar"},        {"gz", "gzip"},        {"tgz", "tar.gz"},
    {"bz2", "bzip2"},      {"tbz2", "tar.bz2"},   {"tbz", "tar.bz2"},    {"xz", "xz"},
    {"txz", "tar.xz"},     {"lzma", "LZMA"},      {"zst", "Zstandard"},  {"tzst", "tar.zst"},
    {"z", "Z"},            {"taz", "tar.Z"},      {"cab", "CAB"},        {"arj", "ARJ"},
    {"lzh", "LZH"},        {"lha", "LZH"},        {"cpio", "cpio"},      {"rpm", "RPM"},
    {"deb", "Debian"},     {"iso", "ISO"},        {"wim", "WIM"},        {"swm", "WIM"},
    {"esd", "WIM"},        {"dmg", "DMG"},        {"xar", "XAR"},        {"squashfs", "SquashFS"},
};

std::string files_menu_key() { return classes("*\\shell\\UlmoraZip"); }

std::string prog_id(std::string_view extension) { return "UlmoraZip." + std::string(extension); }

Registration registration(const std::string& exe, Lang lang) {
  Registration out;
  add_menu(out, files_menu_key(), {compress_item}, exe, lang);
  add_menu(out, classes("Directory\\shell\\UlmoraZip"), {compress_item}, exe, lang);
  add_parent(out, classes("*\\shell"));
  add_parent(out, classes("Directory\\shell"));

  for (const ArchiveType& type : archive_types) {
    const std::string dot = "." + std::string(type.extension);
    // Archives get the same entry with extract and open as well: the shell
    // shows the entry of the most specific key under this name.
    const std::string associations = classes("SystemFileAssociations\\" + dot);
    add_menu(out, associations + "\\shell\\UlmoraZip", {compress_item, extract_item, open_item}, exe, lang);
    add_parent(out, associations + "\\shell");
    add_parent(out, associations);

    // "Open with": a ProgID of ours, listed in the extension's
    // OpenWithProgids. The extension's default stays the user's choice.
    const std::string id = prog_id(type.extension);
    const std::string type_name = fill_placeholder(tr(lang, "archive_type_name"), "{format}", type.format);
    const std::string id_key = classes(id);
    out.values.push_back({id_key, "", type_name});
    out.values.push_back({id_key, "FriendlyTypeName", type_name});
    out.values.push_back({id_key + "\\DefaultIcon", "", icon(exe)});
    out.values.push_back({id_key + "\\shell\\open", "", std::string(tr(lang, "cm_open"))});
    out.values.push_back({id_key + "\\shell\\open\\command", "", command(exe, "--open")});
    out.own_keys.push_back(id_key);

    const RegistryValue listed{classes(dot + "\\OpenWithProgids"), id, ""};
    out.values.push_back(listed);
    out.shared_values.push_back(listed);
    add_parent(out, listed.key);
    add_parent(out, classes(dot));
  }
  add_parent(out, classes("SystemFileAssociations"));
  return out;
}

}  // namespace explorer
