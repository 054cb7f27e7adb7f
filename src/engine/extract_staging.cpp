#include "engine/extract_staging.h"

#include <random>
#include <system_error>

#include "platform/file_placement.h"

StagedEntry::StagedEntry(std::shared_ptr<platform::File> folder, std::string temporary)
    : folder_(std::move(folder)), temporary_(std::move(temporary)) {}

StagedEntry::StagedEntry(StagedEntry&& other) noexcept
    : folder_(std::exchange(other.folder_, nullptr)), temporary_(std::move(other.temporary_)) {}

StagedEntry& StagedEntry::operator=(StagedEntry&& other) noexcept {
  if (this != &other) {
    remove();
    folder_ = std::exchange(other.folder_, nullptr);
    temporary_ = std::move(other.temporary_);
  }
  return *this;
}

StagedEntry::~StagedEntry() { remove(); }

std::string StagedEntry::temporary_for(const std::string& name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  // Short enough that the name's own limit is never the reason to fail.
  return "." + name.substr(0, 200) + ".uz-" + std::to_string(random() % 1000000000u) + ".tmp";
}

platform::IoResult<std::pair<StagedEntry, platform::File>> StagedEntry::create_file(
    std::shared_ptr<platform::File> folder, const std::string& name) {
  for (int attempt = 0;; ++attempt) {
    std::string temporary = temporary_for(name);
    auto file = platform::create_file_in(*folder, temporary, true);
    if (file) return std::pair{StagedEntry(std::move(folder), std::move(temporary)), std::move(*file)};
    if (file.error() != std::errc::file_exists || attempt == 8) return std::unexpected(file.error());
  }
}

platform::IoResult<std::pair<StagedEntry, platform::File>> StagedEntry::create_named(
    std::shared_ptr<platform::File> folder, const std::string& name) {
  auto file = platform::create_file_in(*folder, name, true);
  if (!file) return std::unexpected(file.error());
  return std::pair{StagedEntry(std::move(folder), name), std::move(*file)};
}

platform::IoResult<void> StagedEntry::move_to(const std::string& name, bool replace) {
  if (!folder_) return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
  if (temporary_ == name) {
    folder_.reset();
    return {};
  }
  auto moved = replace ? platform::rename_in(*folder_, temporary_, name)
                       : platform::rename_no_replace_in(*folder_, temporary_, name);
  if (moved) folder_.reset();
  return moved;
}

void StagedEntry::remove() {
  if (!folder_) return;
  (void)platform::remove_in(*folder_, temporary_);
  folder_.reset();
}
