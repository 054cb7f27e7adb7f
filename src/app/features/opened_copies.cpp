#include "app/features/opened_copies.h"

#include <system_error>

#include "platform/path_text.h"

namespace {

std::optional<OpenedCopy> as_on_disk(OpenedCopy copy) {
  std::error_code error;
  copy.modified = std::filesystem::last_write_time(copy.file, error);
  if (error) return std::nullopt;
  copy.size = std::filesystem::file_size(copy.file, error);
  if (error) return std::nullopt;
  return copy;
}

}  // namespace

std::expected<std::filesystem::path, std::string> OpenedCopies::new_folder() {
  if (!archive_) return std::unexpected(std::string());
  if (!archive_->private_folder) {
    auto created = platform::PrivateFolder::create();
    if (!created) return std::unexpected(created.error());
    archive_->private_folder.emplace(std::move(*created));
  }
  return archive_->private_folder->new_subfolder();
}

void OpenedCopies::remember(const std::string& item_path, const std::filesystem::path& file) {
  if (!archive_) return;
  const auto slash = item_path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? item_path : item_path.substr(slash + 1);
  if (platform::path_to_utf8(file.filename()) != name) return;
  if (auto copy = as_on_disk(OpenedCopy{item_path, file, {}, 0})) archive_->opened_copies.push_back(std::move(*copy));
}

void OpenedCopies::check(Clock::time_point now, bool busy) {
  // Cheap tests first: this runs every frame.
  if (!archive_ || archive_->opened_copies.empty() || now < next_check_ || busy) return;
  next_check_ = now + std::chrono::seconds(1);
  if (!edit_.editable()) return;
  for (OpenedCopy& copy : archive_->opened_copies) {
    const auto current = as_on_disk(copy);
    if (!current || (current->modified == copy.modified && current->size == copy.size)) continue;
    // Asked once per change: the answer, either way, takes the new state.
    copy = *current;
    modals_.open<PutBackWindow>(copy, [this](OpenedCopy changed) { put_back(changed); });
    return;
  }
}

void OpenedCopies::put_back(const OpenedCopy& copy) {
  if (!archive_) return;
  const auto slash = copy.item_path.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? std::string() : copy.item_path.substr(0, slash);
  edit_.start(edit::Add{{copy.file}, std::move(folder)});
}
