#pragma once
// Items of the archive on screen taken out to be looked at: each opening gets
// a private folder of its own (under one per archive, which goes with it),
// the files handed to applications are looked at once a second, and a
// changed one is offered back into the archive once per change.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "app/features/archive_on_screen.h"
#include "app/features/edit_flow.h"
#include "app/windows/modal_stack.h"

class OpenedCopies {
 public:
  using Clock = std::chrono::steady_clock;

  OpenedCopies(ModalStack& modals, std::optional<OpenArchive>& archive, EditFlow& edit)
      : modals_(modals), archive_(archive), edit_(edit) {}

  // A new private folder for one opening: opening an item again never
  // replaces a copy an application may still have open. The error is why not.
  std::expected<std::filesystem::path, std::string> new_folder();
  // The file handed to an application for the item at `item_path`; only a
  // file under the item's own name can go back in its place.
  void remember(const std::string& item_path, const std::filesystem::path& file);
  // At most once a second, and only while nothing else is asked (`busy`):
  // asks about the first copy that changed since it was last looked at.
  void check(Clock::time_point now, bool busy);

 private:
  void put_back(const OpenedCopy& copy);

  ModalStack& modals_;
  std::optional<OpenArchive>& archive_;
  EditFlow& edit_;
  Clock::time_point next_check_{};
};
