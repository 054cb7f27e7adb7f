// Properties of a row of the browser: everything the listing says about an
// item, and for a folder the counts and totals under it.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/properties_window.h"
#include "app/browser/item_type.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/format.h"
#include "i18n/messages.h"

namespace {

// "0644 (rw-r--r--)"
std::string mode_text(std::uint32_t mode) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", mode & 07777u);
  std::string text = std::string(octal) + " (";
  const char* letters = "rwxrwxrwx";
  for (int bit = 0; bit < 9; ++bit) text += (mode & (0400u >> bit)) ? letters[bit] : '-';
  return text + ")";
}

std::string crc_text(std::uint32_t crc) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", crc);
  return hex;
}

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines property_lines(const BrowserState& browser, BrowserEntry entry, bool packed_per_item, Lang lang) {
  const auto text = [lang](std::string_view key) { return std::string(tr(lang, key)); };
  const std::string_view no_packed = "—";
  Lines lines;
  const std::optional<ArchiveItem> item = browser.entry_item(entry);
  if (const auto opened = browser.folder_to_open(entry)) {
    lines.emplace_back(text("prop_path"), browser.tree().path(*opened));
    const TreeFolder& tree_folder = browser.tree().folder(*opened);
    lines.emplace_back(text("type"), item_type_text(browser, entry, lang));
    lines.emplace_back(text("prop_contents"), tr_n(lang, "files_count", tree_folder.files) + ", " +
                                                  tr_n(lang, "folders_count", tree_folder.folders));
    lines.emplace_back(text("size"), format_size(tree_folder.size, lang));
    lines.emplace_back(text("packed"), packed_per_item ? format_size(tree_folder.packed, lang) : std::string(no_packed));
  } else if (item) {
    lines.emplace_back(text("prop_path"), item->path);
    if (const std::string type = item_type_text(browser, entry, lang); !type.empty()) lines.emplace_back(text("type"), type);
    lines.emplace_back(text("size"), format_size(item->size, lang) + " (" + format_count(item->size) + ")");
    lines.emplace_back(text("packed"), item->packed_size && packed_per_item ? format_size(item->packed_size, lang)
                                                                            : std::string(no_packed));
  }
  if (!item) return lines;
  if (item->modified != 0) lines.emplace_back(text("modified"), format_file_time(item->modified, lang));
  if (item->created) lines.emplace_back(text("created"), format_file_time(*item->created, lang));
  if (item->accessed) lines.emplace_back(text("accessed"), format_file_time(*item->accessed, lang));
  if (item->crc) lines.emplace_back("CRC", crc_text(*item->crc));
  if (!item->method.empty()) lines.emplace_back(text("prop_method"), item->method);
  if (item->permissions) lines.emplace_back(text("prop_mode"), mode_text(*item->permissions));
  if (item->is_symlink) lines.emplace_back(text("prop_link"), item->link_target.empty() ? "—" : item->link_target);
  if (!item->hard_link.empty()) lines.emplace_back(text("prop_hard_link"), item->hard_link);
  lines.emplace_back(text("prop_encrypted"), text(item->encrypted ? "yes" : "no"));
  return lines;
}

Lines selection_lines(const BrowserState& browser, std::span<const BrowserEntry> entries, bool packed_per_item,
                      Lang lang) {
  const auto text = [lang](std::string_view key) { return std::string(tr(lang, key)); };
  const SelectionTotals totals = selection_totals(browser, entries);
  Lines lines;
  lines.emplace_back(text("prop_contents"), tr_n(lang, "files_count", totals.files) + ", " +
                                                tr_n(lang, "folders_count", totals.folders));
  lines.emplace_back(text("size"), format_size(totals.size, lang) + " (" + format_count(totals.size) + ")");
  lines.emplace_back(text("packed"), packed_per_item ? format_size(totals.packed, lang) : "—");
  return lines;
}

// Every folder at or under `folder`, into `seen`.
void gather_folders(const FolderTree& tree, std::uint32_t folder, std::set<std::uint32_t>& seen) {
  if (!seen.insert(folder).second) return;
  for (std::uint32_t sub : tree.subfolders(folder)) gather_folders(tree, sub, seen);
}

}  // namespace

SelectionTotals selection_totals(const BrowserState& browser, std::span<const BrowserEntry> entries) {
  const FolderTree& tree = browser.tree();
  std::vector<std::uint32_t> positions;
  std::set<std::uint32_t> folders;
  for (BrowserEntry entry : entries) {
    if (const auto folder = browser.folder_to_open(entry)) {
      gather_folders(tree, *folder, folders);
      tree.collect_items(*folder, positions);
    } else if (!is_folder_entry(entry)) {
      positions.push_back(entry_id(entry));
    }
  }
  std::ranges::sort(positions);
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  SelectionTotals totals;
  totals.folders = folders.size();
  const Listing& items = browser.items();
  for (std::uint32_t position : positions) {
    const ArchiveItem item = items[position];
    // A folder's own item is counted with the folders.
    if (!item.is_dir) ++totals.files;
    totals.size += item.size;
    totals.packed += item.packed_size;
  }
  return totals;
}

std::optional<WindowAnswer> PropertiesWindow::draw(const ModalLook& look) {
  const BrowserState* listing = listing_ ? listing_() : nullptr;
  if (!listing) return WindowAnswer{WindowChoice::Ok};  // the archive has gone
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  const BrowserState& browser = *listing;
  const float content = 520.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;
  begin_modal("properties", tr(lang, "properties"), content);
  if (entries.empty()) {
    end_modal();
    return WindowAnswer{WindowChoice::Ok};
  }
  const BrowserEntry entry = entries.front();
  const bool several = entries.size() > 1;

  const ImVec2 icon_at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(32.0f, 32.0f));
  const bool folder = several || browser.entry_is_folder(entry);
  draw_icon(ImGui::GetWindowDrawList(), folder ? Icon::Folder : Icon::Document, icon_at, 32.0f,
            folder ? accent::folder : colours.muted);
  ImGui::SameLine(0.0f, 10.0f);
  ImGui::AlignTextToFramePadding();
  std::string name(browser.tree().leaf_name(browser.items(), entry_id(entry)));
  if (is_folder_entry(entry)) name = std::string(browser.tree().folder(entry_id(entry)).name);
  if (several) name = tr_n(lang, "items_selected", entries.size());
  text_bold(name, 18.0f, colours.text);
  space(6.0f);

  if (ImGui::BeginTable("properties", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, 150.0f);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    const Lines lines = several ? selection_lines(browser, entries, packed_per_item_, lang)
                                : property_lines(browser, entry, packed_per_item_, lang);
    for (const auto& [label, value] : lines) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      text_coloured(label, colours.muted);
      ImGui::TableNextColumn();
      ImGui::PushTextWrapPos(0.0f);
      ImGui::TextUnformatted(value.c_str());
      ImGui::PopTextWrapPos();
    }
    ImGui::EndTable();
  }
  space(8.0f);
  const bool close = primary_button(std::string(tr(lang, "ok")).c_str());
  end_modal();
  if (close) return WindowAnswer{WindowChoice::Ok};
  return std::nullopt;
}

ModalWindow::Reply PropertiesWindow::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Ok || answer.choice == WindowChoice::Cancel) return close();
  return stay();
}
