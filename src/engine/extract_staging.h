#pragma once
// Every entry an extraction makes is first made under a temporary name in its
// own folder and moved to its real name only once it is complete, so a
// failed, refused or cancelled item leaves nothing behind.
#include <memory>
#include <string>
#include <utility>

#include "platform/file_io.h"

class StagedEntry {
 public:
  StagedEntry() = default;
  // Takes charge of an entry already made at `temporary` in `folder`.
  StagedEntry(std::shared_ptr<platform::File> folder, std::string temporary);
  StagedEntry(StagedEntry&& other) noexcept;
  StagedEntry& operator=(StagedEntry&& other) noexcept;
  StagedEntry(const StagedEntry&) = delete;
  StagedEntry& operator=(const StagedEntry&) = delete;
  ~StagedEntry();

  // A hidden name beside `name` that no other entry is likely to have.
  static std::string temporary_for(const std::string& name);

  // An empty file under a fresh temporary name for `name`, made exclusively.
  static platform::IoResult<std::pair<StagedEntry, platform::File>> create_file(
      std::shared_ptr<platform::File> folder, const std::string& name);

  // An empty file made exclusively under `name` itself, for a folder nobody
  // else sees; it is removed like a temporary one unless it is kept.
  static platform::IoResult<std::pair<StagedEntry, platform::File>> create_named(
      std::shared_ptr<platform::File> folder, const std::string& name);

  // Moves the entry to `name` (an entry made under it is only kept): with `replace` over whatever is there (never
  // a folder); without it a taken name fails with std::errc::file_exists and
  // the entry stays staged.
  platform::IoResult<void> move_to(const std::string& name, bool replace);

  // Removes the entry now (it is removed on destruction too).
  void remove();

  bool staged() const { return folder_ != nullptr; }
  const std::string& temporary() const { return temporary_; }

 private:
  std::shared_ptr<platform::File> folder_;
  std::string temporary_;
};
