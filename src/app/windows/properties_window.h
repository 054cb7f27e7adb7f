#pragma once
// One row's details: its path, type, sizes, times, CRC, method, mode, link;
// for several rows, what they hold together.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/browser/browser_state.h"
#include "app/windows/modal_window.h"

// What the rows hold together, each item once however it was selected (a
// folder and a file in it both chosen in the flat list count the file once).
struct SelectionTotals {
  std::uint64_t files = 0;
  std::uint64_t folders = 0;
  std::uint64_t size = 0;
  std::uint64_t packed = 0;

  bool operator==(const SelectionTotals&) const = default;
};
SelectionTotals selection_totals(const BrowserState& browser, std::span<const BrowserEntry> entries);

class PropertiesWindow final : public ModalWindow {
 public:
  // `listing` gives the listing on screen, none once the archive has closed.
  // `packed_per_item`: false for an archive packed as one stream, whose
  // items have no packed size of their own.
  PropertiesWindow(std::function<const BrowserState*()> listing, std::vector<BrowserEntry> shown,
                   bool packed_per_item = true)
      : entries(std::move(shown)), listing_(std::move(listing)), packed_per_item_(packed_per_item) {}

  std::string_view name() const override { return "properties"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  // One row, or the selection.
  std::vector<BrowserEntry> entries;

 private:
  std::function<const BrowserState*()> listing_;
  bool packed_per_item_;
};
