#pragma once
// Editing an archive in place: adding, deleting, renaming, a new folder. One
// engine update run writes the new archive beside the old one, copying every
// item it keeps as stored (never decoded and packed again); the new file
// replaces the old one only when the run succeeded and the new archive
// checks out. A failure or a cancel leaves the old archive exactly as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/edit_plan.h"
#include "engine/engine_error.h"
#include "engine/job_control.h"
#include "engine/open_archive.h"

struct EditOptions {
  // The archive's password; needed when it has encrypted items, and then
  // what is added is encrypted with it too.
  std::optional<std::string> password;
  std::uint32_t threads = 1;
  // Test every item of the new archive, not only the data this run packed.
  bool test_everything = false;
  // The code page a zip's undeclared (not UTF-8) names are read in, as the
  // browser shows them; the request names items that way. Empty: as stored.
  std::string name_encoding;
  // Called once the new archive has checked out, just before it replaces the
  // old one: whoever else holds the old file open lets go of it (Windows
  // refuses to replace a file that is open).
  std::function<void()> release_old;
};

enum class EditFailure { NotEditable, NeedPassword, WrongPassword, BadRequest, Failed };

// `error`: why it failed, or was refused; `warnings`: inputs left out of an
// addition.
struct EditOutcome : RunOutcome {
  std::optional<EditFailure> failure;
  // Items in the archive afterwards.
  std::size_t items = 0;

  bool succeeded() const { return !failure && !cancelled; }
};

enum class ReadOnlyReason : std::uint8_t { VolumeSet, Format, SingleStream, Damaged };

struct EditRefusal {
  ReadOnlyReason reason;
  EngineError error;  // about the archive
};

// Why this open archive cannot be edited, or none: formats the engine cannot
// write, single compressed streams, volume sets, damaged archives.
std::optional<EditRefusal> edit_refusal(const OpenedArchive& archive);

// Applies `request` to the archive at `archive` (a link is followed: the file
// it points to is changed). Progress, pause and cancel through `job`;
// `phase` switches to "verifying" while the new archive is checked.
EditOutcome edit_archive(const std::filesystem::path& archive, const EditRequest& request, const EditOptions& options,
                         std::shared_ptr<JobControl> job = nullptr, std::shared_ptr<JobPhase> phase = nullptr);
