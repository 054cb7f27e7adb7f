#pragma once
// Where to extract, what to do with files that exist, and the password.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/modal_window.h"

enum class OverwriteChoice : std::uint8_t { Ask = 0, Replace = 1, Skip = 2, Rename = 3 };

struct ExtractForm {
  std::string destination;
  // The folder named after the archive the program proposed: kept as it
  // stands, the run never reaches it through a link.
  std::string proposed;
  std::string password;
  std::optional<std::vector<std::uint32_t>> selection;  // none: every item
  std::size_t selected_count = 0;
  OverwriteChoice overwrite = OverwriteChoice::Ask;
  bool open_folder_after = true;
  bool password_wrong = false;  // the last password tried was wrong
  bool needs_password = false;  // the archive has encrypted items

  // A destination that is not blank, and a password when one is needed.
  bool ready() const;
};

class ExtractOptionsWindow final : public ModalWindow {
 public:
  struct Actions {
    std::function<std::optional<std::string>()> pick_folder;  // none when cancelled
    std::function<void(ExtractForm)> extract;
  };

  ExtractOptionsWindow(ExtractForm start, Actions actions) : form(std::move(start)), actions_(std::move(actions)) {}

  std::string_view name() const override { return "extract"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  // Extract closes the form only once it is ready.
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  ExtractForm form;

 private:
  Actions actions_;
};
