// A file opened from the archive and changed since: offered to go back in.
#include <chrono>
#include <system_error>

#include "app/app.h"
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

void App::remember_opened_copy(const std::string& item_path, const std::filesystem::path& file) {
  if (!archive) return;
  // Only a file under the item's own name can replace it.
  const auto slash = item_path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? item_path : item_path.substr(slash + 1);
  if (platform::path_to_utf8(file.filename()) != name) return;
  if (auto copy = as_on_disk(OpenedCopy{item_path, file, {}, 0})) archive->opened_copies.push_back(std::move(*copy));
}

void App::check_opened_copies(Clock::time_point now) {
  // Cheap tests first: this runs every frame.
  if (!archive || archive->opened_copies.empty() || now < next_copy_check_ || busy()) return;
  next_copy_check_ = now + std::chrono::seconds(1);
  if (!edit.editable()) return;
  for (OpenedCopy& copy : archive->opened_copies) {
    const auto current = as_on_disk(copy);
    if (!current || (current->modified == copy.modified && current->size == copy.size)) continue;
    // Asked once per change: the answer, either way, takes the new state.
    copy = *current;
    modals.open<PutBackWindow>(copy, [this](OpenedCopy changed) { put_back(std::move(changed)); });
    return;
  }
}

void App::put_back(OpenedCopy copy) {
  if (!archive) return;
  const auto slash = copy.item_path.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? std::string() : copy.item_path.substr(0, slash);
  edit.start(edit::Add{{copy.file}, std::move(folder)});
}
