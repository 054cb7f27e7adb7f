#pragma once
// The questions of editing an archive: delete the selected items, the name
// of a renamed item or a new folder, and putting a changed copy back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/opened_copy.h"
#include "app/windows/modal_window.h"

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
  bool invalid = false;  // the last name tried cannot be used
};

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
  std::function<void(const NameEntry&, std::string)> use_;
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
