#pragma once
// Extracting and testing: one engine call (Extract) with our callback, which
// decides where each item goes, applies the overwrite policy, restores times
// and permissions, copies the download mark, and collects one error line
// per failed item.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "engine/extract_overwrite.h"
#include "engine/job_control.h"
#include "engine/open_archive.h"
#include "platform/file_status.h"

struct ExtractOptions {
  std::filesystem::path destination;
  // Item indices; none means every item.
  std::optional<std::vector<std::uint32_t>> selection;
  std::optional<std::string> password;
  bool open_folder_after = false;
  // The user chose Ask: existing files are counted and asked about before the
  // job starts; a job never starts with this set and files to overwrite.
  bool ask_overwrite = false;
  Overwrite overwrite = Overwrite::Replace;
  // The program picked the destination (extract here, the proposed folder):
  // the run never reaches it through a link. One the user chose is used as given.
  bool destination_picked = false;
  // How many workers may share the items (the cores setting; 0: one per
  // hardware thread).
  std::uint32_t workers = 0;
  // Items dragged from a folder of the browser: the archive folder they are
  // shown in, whose part of each path is left out ("docs/a.txt" is written
  // as "a.txt"); items not below it are not part of the run. Empty: whole paths.
  std::string base_folder;
};

// `errors`: one line per failed item, and the run's own failure (a full disk,
// a password nobody gave, an engine failure); `warnings`: items not written as
// asked (under another name, or a 7z deletion marker left alone).
struct ExtractOutcome : RunOutcome {
  std::string destination;
  // Files of this run written (or tested) correctly; items the engine only
  // passed over, and files left alone, do not count.
  std::uint64_t files_ok = 0;
  std::uint64_t total_bytes = 0;
  std::uint64_t skipped = 0;
  bool wrong_password = false;
};

// Extracts (or with `test`, only checks) the selected items of an open
// archive. The caller holds the archive's lock for the whole call. A test run
// writes nothing and never touches the destination. Every file is written
// under a temporary name and moved into place once it checked out, so a
// failed or cancelled item leaves nothing; the archive's own files are never
// written over. A full disk stops the run with a line saying how many files
// were not written. Items that decode on their own (zip, a 7z of several
// blocks) are shared out between up to `workers` workers (0: one per
// hardware thread) with the same result as one. `base_folder` is
// ExtractOptions' own.
ExtractOutcome run_extract(OpenedArchive& archive, const std::optional<std::vector<std::uint32_t>>& selection,
                           const std::filesystem::path& destination, bool test,
                           const std::optional<std::string>& password, Overwrite overwrite,
                           std::shared_ptr<JobControl> job, bool destination_picked = false,
                           std::uint32_t workers = 0, const std::string& base_folder = {});

// Which files the archive at `archive` is read from (it, the rest of its
// numbered volume set, and `other_parts`), as the file system knows them: a
// name reached through a link or another hard link is the same file. No run
// writes over any of them.
std::vector<platform::FileIdentity> input_identities(const std::filesystem::path& archive,
                                                     const std::vector<std::filesystem::path>& other_parts = {});
