#pragma once
// The check an edited archive passes before it replaces the old one: it
// opens as the same format, lists exactly the items planned (kept items with
// their size and CRC unchanged), and what the run added tests correctly. Items
// a 7z solid block held beside a deleted one are unpacked and packed again by
// the run itself, which fails when one of them does not match its stored CRC.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_error.h"
#include "engine/job_control.h"
#include "engine/open_archive.h"

// Opens `path` as the catalogue format named `format` only, without guessing.
std::expected<OpenedArchive, ArchiveError> open_as_format(const std::filesystem::path& path, const std::string& format,
                                                          const std::optional<std::string>& password,
                                                          std::shared_ptr<JobControl> job);

struct ExpectedItem {
  std::string key;
  bool is_dir = false;
  // An item added by this run: its data is new, so only its kind is known.
  bool added = false;
  // Kept items: what the old archive listed.
  std::uint64_t size = 0;
  std::optional<std::uint32_t> crc;
  // An encrypted item the run wrote a new header for (renamed): the engine
  // may write it so that the password no longer opens it, so it is tested.
  bool encrypted_header_rewritten = false;
};

struct CheckResult {
  // The first thing found wrong; none when the archive passed.
  std::optional<EngineError> error;
  // The error is an encrypted item the run's new header made undecryptable.
  bool broke_encrypted_item = false;
  bool cancelled = false;
};

// Checks `edited` against `expected`. Added items may be missing only when
// `added_may_be_missing` (an input vanished before it was read, with a
// warning). Added data and encrypted items under a rewritten header are
// tested; with `test_everything` every item is.
CheckResult check_edited(OpenedArchive& edited, const std::vector<ExpectedItem>& expected, bool added_may_be_missing,
                         bool test_everything, const std::optional<std::string>& password,
                         std::shared_ptr<JobControl> job);
