#include "engine/engine_error.h"

#include <array>

#include "sevenzip/engine_load_error.h"

namespace {

struct CodeText {
  EngineErrc code;
  std::string_view key;
  std::string_view developer_text;
};

// clang-format off
constexpr std::array kCodes{
    CodeText{EngineErrc::need_password, "e_need_password", "a password is needed"},
    CodeText{EngineErrc::wrong_password, "e_wrong_password", "wrong password"},
    CodeText{EngineErrc::not_archive, "e_not_archive", "no format opened the file"},
    CodeText{EngineErrc::cannot_open, "e_cannot_open", "the file could not be opened"},
    CodeText{EngineErrc::volume_missing, "e_volume_missing", "a volume of the set is missing"},
    CodeText{EngineErrc::engine_unavailable, "e_engine_unavailable", "the engine library is not loaded"},
    CodeText{EngineErrc::cancelled, "e_cancelled", "cancelled"},
    CodeText{EngineErrc::unsupported_format, "e_unsupported_format", "a format the engine does not read"},
    CodeText{EngineErrc::unsupported_method, "e_unsupported_method", "kUnsupportedMethod"},
    CodeText{EngineErrc::data_error, "e_data_error", "kDataError"},
    CodeText{EngineErrc::crc_error, "e_crc_error", "kCRCError"},
    CodeText{EngineErrc::data_unavailable, "e_data_unavailable", "kUnavailable"},
    CodeText{EngineErrc::unexpected_end, "e_unexpected_end", "kUnexpectedEnd"},
    CodeText{EngineErrc::data_after_end, "e_data_after_end", "kDataAfterEnd"},
    CodeText{EngineErrc::headers_error, "e_headers_error", "kHeadersError"},
    CodeText{EngineErrc::unknown_error, "e_unknown_error", "an engine result code outside the known ones"},
    CodeText{EngineErrc::encrypted_headers_error, "e_encrypted_headers_error", "error flag: encrypted headers"},
    CodeText{EngineErrc::unavailable_start, "e_unavailable_start", "error flag: start unavailable"},
    CodeText{EngineErrc::unconfirmed_start, "e_unconfirmed_start", "error flag: start unconfirmed"},
    CodeText{EngineErrc::archive_cut, "e_archive_cut", "the archive ends before its data does"},
    CodeText{EngineErrc::archive_data_after_end, "e_archive_data_after_end", "data follows the archive's end"},
    CodeText{EngineErrc::unsupported_feature, "e_unsupported_feature", "error flag: unsupported feature"},
    CodeText{EngineErrc::engine_reports, "e_engine_reports", "the engine's own error or warning text"},
    CodeText{EngineErrc::engine_failed, "e_engine_failed", "Extract returned a failure code"},
    CodeText{EngineErrc::cannot_write, "e_cannot_write", "an output file or folder could not be written"},
    CodeText{EngineErrc::through_link, "e_through_link", "the path goes through a symbolic link"},
    CodeText{EngineErrc::link_outside, "e_link_outside", "a symbolic link leads outside the destination"},
    CodeText{EngineErrc::link_empty, "e_link_empty", "a symbolic link without target"},
    CodeText{EngineErrc::hard_link_missing, "e_hard_link_missing", "a hard link to an item not extracted"},
    CodeText{EngineErrc::no_free_name, "e_no_free_name", "no free name up to _99999"},
    CodeText{EngineErrc::same_path, "e_same_path", "two items of the run have the same path"},
    CodeText{EngineErrc::written_as, "e_written_as", "the name was cleaned"},
    CodeText{EngineErrc::case_clash, "e_case_clash", "two items differ only in case"},
    CodeText{EngineErrc::run_input, "e_run_input", "the item's path is an input of the run"},
    CodeText{EngineErrc::appeared, "e_appeared", "a file appeared at the name during the run"},
    CodeText{EngineErrc::anti_item, "e_anti_item", "a 7z deletion marker"},
    CodeText{EngineErrc::unfinished, "e_unfinished", "the engine never finished the item"},
    CodeText{EngineErrc::special_file, "e_special_file", "a FIFO, device or socket"},
    CodeText{EngineErrc::disk_full, "e_disk_full", "the disk is full"},
    CodeText{EngineErrc::read_error, "e_read_error", "read error"},
    CodeText{EngineErrc::not_regular, "e_not_regular", "an input that is not a file or folder"},
    CodeText{EngineErrc::link_left_out, "e_link_left_out", "a symbolic link input left out"},
    CodeText{EngineErrc::folder_unlisted, "e_folder_unlisted", "a folder that could not be listed"},
    CodeText{EngineErrc::swapped, "e_swapped", "an input swapped after it was listed"},
    CodeText{EngineErrc::is_output, "e_is_output", "an input that is the archive being written"},
    CodeText{EngineErrc::format_unavailable, "e_format_unavailable", "the format is not in the catalogue"},
    CodeText{EngineErrc::format_cannot_create, "e_format_cannot_create", "the format cannot create archives"},
    CodeText{EngineErrc::options_refused, "e_options_refused", "SetProperties refused the options"},
    CodeText{EngineErrc::create_failed, "e_create_failed", "UpdateItems failed"},
    CodeText{EngineErrc::nothing_to_compress, "e_nothing_to_compress", "no input to compress"},
    CodeText{EngineErrc::not_recognised, "e_not_recognised", "not an archive the engine reads"},
    CodeText{EngineErrc::volume_set_read_only, "e_volume_set_read_only", "a volume set cannot be edited"},
    CodeText{EngineErrc::kind_read_only, "e_kind_read_only", "this kind of archive cannot be edited"},
    CodeText{EngineErrc::format_read_only, "e_format_read_only", "the format cannot be edited"},
    CodeText{EngineErrc::single_stream_read_only, "e_single_stream_read_only", "a single-stream format"},
    CodeText{EngineErrc::zip_password_not_ascii, "e_zip_password_not_ascii", "a zip password outside ASCII"},
    CodeText{EngineErrc::damaged_crc, "e_damaged_crc", "an item fails its stored CRC"},
    CodeText{EngineErrc::write_failed, "e_write_failed", "UpdateItems of an edit failed"},
    CodeText{EngineErrc::edited_unreadable, "e_edited_unreadable", "the edited archive does not open"},
    CodeText{EngineErrc::zip_rename_encrypted, "e_zip_rename_encrypted", "renaming broke encrypted zip items"},
    CodeText{EngineErrc::missing_after_edit, "e_missing_after_edit", "an item missing or changed after an edit"},
    CodeText{EngineErrc::unexpected_after_edit, "e_unexpected_after_edit", "an unexpected item after an edit"},
    CodeText{EngineErrc::edit_test_failed, "e_edit_test_failed", "the edited archive failed its test"},
    CodeText{EngineErrc::not_a_folder, "e_not_a_folder", "a file where a folder was asked for"},
    CodeText{EngineErrc::not_in_archive, "e_not_in_archive", "no such item in the archive"},
    CodeText{EngineErrc::same_name, "e_same_name", "the new name is the current one"},
    CodeText{EngineErrc::into_itself, "e_into_itself", "a folder moved into itself"},
    CodeText{EngineErrc::already_in_archive, "e_already_in_archive", "the name is taken in the archive"},
    CodeText{EngineErrc::exists_as_file, "e_exists_as_file", "the name is a file in the archive"},
    CodeText{EngineErrc::exists_as_folder, "e_exists_as_folder", "the name is a folder in the archive"},
    CodeText{EngineErrc::nothing_to_add, "e_nothing_to_add", "no input to add"},
    CodeText{EngineErrc::nothing_to_delete, "e_nothing_to_delete", "no item to delete"},
    CodeText{EngineErrc::added_twice, "e_added_twice", "two inputs with one name"},
    CodeText{EngineErrc::empty_name, "e_empty_name", "an empty name"},
    CodeText{EngineErrc::control_character, "e_control_character", "a name with a control character"},
    CodeText{EngineErrc::dot_dot_name, "e_dot_dot_name", "a name with a .. component"},
    CodeText{EngineErrc::not_this_format, "e_not_this_format", "the format its name names did not open it"},
    CodeText{EngineErrc::empty_file, "e_empty_file", "the file is empty"},
    CodeText{EngineErrc::destination_unwritable, "e_destination_unwritable", "the destination cannot be written"},
};
// clang-format on

const CodeText* find(int value) {
  for (const CodeText& entry : kCodes) {
    if (static_cast<int>(entry.code) == value) return &entry;
  }
  return nullptr;
}

class EngineCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "ulmora-engine"; }
  std::string message(int value) const override {
    const CodeText* entry = find(value);
    return entry ? std::string(entry->developer_text) : "unknown engine error " + std::to_string(value);
  }
};

}  // namespace

const std::error_category& engine_category() noexcept {
  static const EngineCategory category;
  return category;
}

std::error_code make_error_code(EngineErrc code) noexcept { return {static_cast<int>(code), engine_category()}; }

std::string_view message_key(const std::error_code& code) {
  if (code.category() == engine_load_category()) return engine_load_message_key(code);
  if (code.category() != engine_category()) return {};
  const CodeText* entry = find(code.value());
  return entry ? entry->key : std::string_view{};
}
