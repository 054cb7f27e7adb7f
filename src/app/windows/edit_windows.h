#pragma once
// The questions of editing an archive: delete the selected items, the name
// of a renamed item or a new folder, and putting a changed copy back.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/opened_copy.h"
#include "app/windows/modal_window.h"

struct ImGuiInputTextCallbackData;

class ConfirmDeleteWindow final : public ModalWindow {
 public:
  ConfirmDeleteWindow(std::vector<std::string> chosen, std::function<void(std::vector<std::string>)> remove)
      : paths(std::move(chosen)), remove_(std::move(remove)) {}

  std::string_view name() const override { return "delete"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  std::vector<std::string> paths;  // in the archive

 private:
  std::function<void(std::vector<std::string>)> remove_;
};

struct NameEntry {
  enum class Purpose : std::uint8_t { Rename, NewFolder };
  Purpose purpose = Purpose::Rename;
  std::string from;    // Rename: the item's whole path
  std::string folder;  // the folder the name goes in ("" is the top)
  std::string text;
  bool is_folder = false;  // Rename: a folder's name has no extension
  bool invalid = false;    // the last name tried cannot be used
};

// How much of a file's name Rename selects at first: the name without its
// extension ("report" of "report.pdf", "backup" of "backup.tar.gz"), so
// typing keeps the type; all of a name without one (".profile") and of a
// folder's. In bytes.
std::size_t rename_selection_length(std::string_view name, bool is_folder);

class NameEntryWindow final : public ModalWindow {
 public:
  // `use` gets the entry and the usable name, trimmed; an unusable one keeps
  // the window open and says so.
  NameEntryWindow(NameEntry start, std::function<void(const NameEntry&, std::string)> use)
      : entry(std::move(start)), use_(std::move(use)) {}

  std::string_view name() const override { return "name"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  NameEntry entry;

 private:
  static int place_selection(ImGuiInputTextCallbackData* data);

  std::function<void(const NameEntry&, std::string)> use_;
  bool selection_placed_ = false;
};

class PutBackWindow final : public ModalWindow {
 public:
  PutBackWindow(OpenedCopy changed, std::function<void(OpenedCopy)> put_back)
      : copy(std::move(changed)), put_back_(std::move(put_back)) {}

  std::string_view name() const override { return "put-back"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  OpenedCopy copy;

 private:
  std::function<void(OpenedCopy)> put_back_;
};
