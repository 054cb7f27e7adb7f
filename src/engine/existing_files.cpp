/*
 * Works out where each chosen file of an archive would be written and looks whether something is
 * already there. The path is built with the same steps for every item: the part below the base
 * folder, then the name as it would be written, then the destination in front. Nothing is changed
 * on disk.
 */
#include "engine/existing_files.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base_folder.h"
#include "platform/path_text.h"

ExistingFiles find_existing(const Listing& items, const Selection& selection,
                            const std::filesystem::path& destination,
                            std::span<const platform::FileIdentity> inputs, std::size_t named,
                            std::string_view base_folder) {
  std::unordered_set<std::uint32_t> chosen;
  if (selection) chosen.insert(selection->begin(), selection->end());
  ExistingFiles found;
  for (const ArchiveItem& item : items) {
    if (item.is_dir || item.special != SpecialKind::None || (selection && !chosen.contains(item.index))) continue;
    // No value means the item lies outside the base folder and is not part of the run.
    const auto below = below_base_folder(item.path, base_folder);
    if (!below) continue;
    const WrittenName written = written_name(*below, false);
    std::filesystem::path path = destination;
    for (const auto& component : written.components) path /= platform::path_from_utf8(component);
    // Whatever the run would replace, skip or rename: a file, a link, a FIFO,
    // a socket or a device; a folder there makes the item fail instead.
    const auto status = platform::file_status(path, false);
    if (!status || status->kind == platform::FileKind::Directory) continue;
    // Compared by identity and not by name, so an input reached through another name is still
    // recognised.
    if (std::find(inputs.begin(), inputs.end(), status->identity) != inputs.end()) continue;
    // The count goes on after the list of named files is full.
    ++found.count;
    if (found.first.size() < named) {
      found.first.push_back({std::string(*below), item.size, item.modified, status->size, status->modified});
    }
  }
  return found;
}
