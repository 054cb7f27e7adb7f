#pragma once
// Items dragged out of the browser onto a file manager or the desktop. A
// target that names a folder (direct save) gets the ordinary extraction
// there, with its warning, overwrite question and download mark; one that
// wants the files themselves gets copies taken out to a private folder
// first. The window system's part (platform/file_drag.h) reports from a
// thread of its own; the reports are acted on here, once a frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/features/archive_on_screen.h"
#include "app/features/extract_flow.h"
#include "app/features/opened_copies.h"
#include "app/job_kind.h"
#include "app/thread_inbox.h"
#include "engine/job_event.h"
#include "platform/file_drag.h"

class DragOut {
 public:
  struct Hooks {
    // Starts the window system's drag; none when it cannot.
    std::function<std::unique_ptr<platform::FileDrag>(std::string save_name, platform::FileDragHandlers)> begin;
    // Gives what wakes the frame loop from any thread, for as long as the
    // process runs (the drag's thread may report after we are gone).
    std::function<std::function<void()>()> waker;
    // Asks for the archive's password (stored with the archive once given).
    std::function<void()> ask_password;
    // No job runs and no window is open: copies asked for and not being
    // made were given up at a question.
    std::function<bool()> idle;
    // Tells the user: the message key, and a line after it.
    std::function<void(std::string_view key, std::string detail)> tell;
    // Shows the lines of a run that took copies out with problems.
    std::function<void(const ExtractOutcome&)> show_problems;
    // The window system needs the files before the drop ends (Windows):
    // they are taken out inside the drag, on the interface's thread.
    std::function<bool()> files_at_drop;
  };

  DragOut(std::optional<OpenArchive>& archive, ExtractFlow& flow, OpenedCopies& copies, Hooks hooks);
  ~DragOut();
  DragOut(const DragOut&) = delete;
  DragOut& operator=(const DragOut&) = delete;

  // The selected rows were dragged beyond the threshold. `press` tells one
  // press of the button from the next: one press starts one drag at most.
  void start(const BrowserState& browser, double press);
  // Acts on what the drag reported since the last frame.
  void poll();
  // The copies for a target that wanted the files are out (or not).
  void copies_done(const job_event::Extracted& event, const job_kind::DragOut& kind);
  bool dragging() const { return drag_ != nullptr; }

  // The paths offered for the dragged rows (their paths below the folder
  // they were shown in): each row's own file or folder in `folder`, as
  // extraction writes it, a row inside another dragged row left to it,
  // missing ones (left out at the warning, or not written) left out.
  static std::vector<std::filesystem::path> offered_paths(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& rows);
  // The rows not inside another dragged row, in order.
  static std::vector<std::string> outermost(const std::vector<std::string>& rows);

 private:
  struct SaveInto {
    std::filesystem::path folder;
  };
  struct PlaceRefused {
    std::string named;
  };
  struct FilesWanted {};
  struct Ended {};
  using Report = std::variant<SaveInto, PlaceRefused, FilesWanted, Ended>;

  bool same_archive() const;
  void save_into(const std::filesystem::path& folder);
  void take_copies_out();
  bool prepare_copies_at_drop(platform::FileDragHandlers& handlers);
  std::vector<std::filesystem::path> copies_now();

  std::optional<OpenArchive>& archive_;
  ExtractFlow& flow_;
  OpenedCopies& copies_;
  Hooks hooks_;
  std::shared_ptr<ThreadInbox<Report>> inbox_;
  std::unique_ptr<platform::FileDrag> drag_;
  std::optional<double> last_press_;
  // What the drag carries, as it was when it started.
  std::shared_ptr<SharedArchive> dragged_from_;
  std::vector<std::uint32_t> items_;
  // The archive folder the rows were shown in ("" for whole paths), and
  // the rows' paths below it: what the user saw is what is written.
  std::string base_folder_;
  std::vector<std::string> rows_;
  std::filesystem::path at_drop_folder_;
  bool copies_pending_ = false;
};
