#pragma once
// What the engine layer reports instead of sentences: an error code with the
// path it is about and the values its message needs. The interface words it
// in the user's language (engine/error_text.h); nothing here is shown as is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

enum class EngineErrc {
  // Opening an archive.
  need_password = 1,
  wrong_password,
  not_archive,
  cannot_open,
  volume_missing,
  engine_unavailable,
  cancelled,
  unsupported_format,
  // Per-item results of the engine, and the archive's own error flags.
  unsupported_method,
  data_error,
  crc_error,
  data_unavailable,
  unexpected_end,
  data_after_end,
  headers_error,
  unknown_error,
  encrypted_headers_error,
  unavailable_start,
  unconfirmed_start,
  archive_cut,
  archive_data_after_end,
  unsupported_feature,
  engine_reports,
  engine_failed,
  // Extracting: where the bytes could not go, or went under another name.
  cannot_write,
  through_link,
  link_outside,
  link_empty,
  hard_link_missing,
  no_free_name,
  same_path,
  written_as,
  case_clash,
  run_input,
  appeared,
  anti_item,
  unfinished,
  special_file,
  disk_full,
  // Reading inputs for an archive.
  read_error,
  not_regular,
  link_left_out,
  folder_unlisted,
  swapped,
  is_output,
  // Creating an archive.
  format_unavailable,
  format_cannot_create,
  options_refused,
  create_failed,
  nothing_to_compress,
  // Editing an archive.
  not_recognised,
  volume_set_read_only,
  kind_read_only,
  format_read_only,
  single_stream_read_only,
  zip_password_not_ascii,
  damaged_crc,
  write_failed,
  edited_unreadable,
  zip_rename_encrypted,
  missing_after_edit,
  unexpected_after_edit,
  edit_test_failed,
  not_a_folder,
  not_in_archive,
  same_name,
  into_itself,
  already_in_archive,
  exists_as_file,
  exists_as_folder,
  nothing_to_add,
  nothing_to_delete,
  added_twice,
  empty_name,
  control_character,
  dot_dot_name,
  // Why no format opened a file: what its name promised is not inside, or
  // there is nothing at all.
  not_this_format,
  empty_file,
  // Before an extraction writes anything: its destination cannot be written.
  destination_unwritable,
};

template <>
struct std::is_error_code_enum<EngineErrc> : std::true_type {};

// Its message() is a plain English text for developers, never shown to users.
const std::error_category& engine_category() noexcept;
std::error_code make_error_code(EngineErrc code) noexcept;

// The message table's key for a code of this category ("" for any other).
std::string_view message_key(const std::error_code& code);

// One failure or one changed item: the code, the path it is about ("" for the
// run as a whole), the values its message names ({name} in the text), the
// error it comes from, and the system's own words where we have no code.
struct EngineError {
  using Values = std::vector<std::pair<std::string, std::string>>;

  EngineError() = default;
  EngineError(std::error_code what, std::string about = {}, Values named = {}, std::string system_words = {},
              std::vector<EngineError> from = {})
      : code(what),
        path(std::move(about)),
        values(std::move(named)),
        system_text(std::move(system_words)),
        causes(std::move(from)) {}

  std::error_code code;
  std::string path;
  Values values;
  std::string system_text;
  std::vector<EngineError> causes;

  bool operator==(const EngineError&) const = default;
};

// How a run ended. A run with failed items still ran to its end: it is done,
// and its lines say what failed.
enum class RunState : std::uint8_t { Done, Failed, Cancelled };

// What every job reports, whatever it did: cancelled is a state of its own,
// `error` why the run failed as a whole, and a line per item that failed
// (`errors`) or was changed or left out (`warnings`).
struct RunOutcome {
  bool cancelled = false;
  std::optional<EngineError> error;
  std::vector<EngineError> errors;
  std::vector<EngineError> warnings;

  RunState state() const {
    if (cancelled) return RunState::Cancelled;
    return error || !errors.empty() ? RunState::Failed : RunState::Done;
  }
};
