#include "engine/extract_links.h"

#include <vector>

#include "engine/disk_space.h"
#include "engine/safety.h"
#include "platform/file_io.h"

bool ExtractLinks::is_hard_link(const ArchiveItem& item) const {
  return !item.hard_link.empty() &&
         (item.size == 0 || ledger_.written_as(joined(written_name(item.hard_link, false).components)).has_value());
}

bool ExtractLinks::make_symlink(Placement& placed, const std::string& full_path, const LinkTargetBuffer& data,
                                const std::optional<ArchiveItem>& item) {
  const bool listed = item && !item->link_target.empty();
  const std::string target = listed ? std::string(item->link_target) : data.text();
  if (!listed && data.too_long()) {
    ledger_.add_error(file_error(full_path, std::make_error_code(std::errc::filename_too_long)));
    return false;
  }
  if (target.empty()) {
    ledger_.add_error({EngineErrc::link_empty, full_path});
    return false;
  }
  if (!link_stays_inside(placed.components, target)) {
    ledger_.add_error({EngineErrc::link_outside, full_path, {{"target", target}}});
    return false;
  }
  const std::string temporary = StagedEntry::temporary_for(placed.name);
  auto made = platform::create_symlink_in(*placed.folder, temporary, target);
  if (!made) {
    ledger_.add_file_error(full_path, made.error());
    return false;
  }
  StagedEntry staged(placed.folder, temporary);
  if (auto moved = placement_.put_in_place(staged, placed); !moved) {
    ledger_.add_file_error(full_path, moved.error());
    return false;
  }
  ledger_.remember_identity(*placed.folder, placed.name);
  ledger_.remember_link(placed.components, target);
  return true;
}

bool ExtractLinks::make_hard_link(Placement& placed, const std::string& full_path, const ArchiveItem& item) {
  const auto written = ledger_.written_as(joined(written_name(item.hard_link, false).components));
  if (!written) {
    ledger_.add_error({EngineErrc::hard_link_missing, full_path, {{"target", std::string(item.hard_link)}}});
    return false;
  }
  const std::vector<std::string> source = *written;
  // A hard link to a link this run made is that link again, read from the
  // new name's folder: it must stay inside from there too.
  if (const auto link = ledger_.link_target(source);
      link && !link_stays_inside(placed.components, *link)) {
    ledger_.add_error({EngineErrc::link_outside, full_path, {{"target", *link}}});
    return false;
  }
  auto source_folder = tree_.folder(source, source.size() - 1, false);
  if (!source_folder) {
    ledger_.add_error(file_error(full_path, source_folder.error()));
    return false;
  }
  // The tree caches one folder: keep the source's before asking for ours.
  const std::shared_ptr<platform::File> from = *source_folder;
  const std::string temporary = StagedEntry::temporary_for(placed.name);
  platform::IoResult<StagedEntry> staged = std::unexpected(std::error_code());
  if (auto linked = platform::create_hard_link_in(*from, source.back(), *placed.folder, temporary)) {
    staged = StagedEntry(placed.folder, temporary);
  } else if (linked.error() == std::errc::file_exists) {
    staged = std::unexpected(linked.error());
  } else {
    // Too many links, another file system: a copy, which takes room the
    // listing never announced.
    staged = copy_file(*from, source.back(), placed.folder, placed.name);
  }
  if (staged) {
    if (auto moved = placement_.put_in_place(*staged, placed); !moved) staged = std::unexpected(moved.error());
  }
  if (!staged) {
    ledger_.add_file_error(placement_.full_path_of(placed.components), staged.error());
    return false;
  }
  ledger_.remember_identity(*placed.folder, placed.name);
  if (const auto link = ledger_.link_target(source)) ledger_.remember_link(placed.components, *link);
  return true;
}

platform::IoResult<StagedEntry> ExtractLinks::copy_file(const platform::File& from_folder, const std::string& from,
                                                        const std::shared_ptr<platform::File>& to_folder,
                                                        const std::string& to) {
  auto source = platform::open_file_in(from_folder, from);
  if (!source) return std::unexpected(source.error());
  const auto size = platform::size_of(*source);
  if (!size) return std::unexpected(size.error());
  if (!fits_with_margin(*to_folder, *size)) return std::unexpected(std::make_error_code(std::errc::no_space_on_device));
  auto created = StagedEntry::create_file(to_folder, to);
  if (!created) return std::unexpected(created.error());
  auto& [staged, copy] = *created;
  if (!download_mark_.empty()) (void)platform::write_attributes(copy, download_mark_);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    auto n = platform::read_some(*source, buffer.data(), buffer.size());
    if (!n) return std::unexpected(n.error());
    if (*n == 0) break;
    if (auto wrote = platform::write_all(copy, buffer.data(), *n); !wrote) return std::unexpected(wrote.error());
  }
  return std::move(staged);
}
