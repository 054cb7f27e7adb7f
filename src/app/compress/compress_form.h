#pragma once
// The compress form: what the user chose for the next archive and every rule
// the options panel shows about it. It lives as long as the application, so
// leaving the compress screen keeps what was chosen. The panel reads it and
// changes it only through the setters, so a change that affects the archive
// always proposes the destination again and makes the estimate due.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compress_options.h"
#include "engine/estimate.h"
#include "engine/password_rules.h"

using Clock = std::chrono::steady_clock;

// The badge after the repeated password.
enum class PasswordMatch : std::uint8_t { Equal, Different, Pending };

class CompressForm {
 public:
  // The defaults a new form starts from (the saved settings).
  void start_with(std::string format, std::size_t preset, bool verify, std::uint32_t threads);

  // --- inputs and destination -------------------------------------------------
  const std::vector<std::filesystem::path>& inputs() const { return inputs_; }
  // Adds the paths not listed yet.
  void add_inputs(const std::vector<std::filesystem::path>& paths);
  // A row that is not there changes nothing.
  void remove_input(std::size_t index);
  const std::string& destination() const { return destination_; }
  bool destination_edited() const { return destination_edited_; }
  // A typed or chosen destination: kept as it is, with only its extension
  // following later format changes.
  void edit_destination(std::string text);

  // --- choices ------------------------------------------------------------------
  const std::string& format() const { return format_; }
  void set_format(std::string_view format);
  std::size_t preset() const { return preset_; }
  void set_preset(std::size_t preset);
  std::size_t split() const { return split_; }
  void set_split(std::size_t split);
  const std::string& custom_volume_mb() const { return custom_volume_mb_; }
  void set_custom_volume(std::string text);
  bool separate_archives() const { return separate_archives_; }
  // Proposes the destination again: a folder with the option on, an archive
  // path with it off.
  void set_separate_archives(bool on);
  const std::string& password() const { return password_; }
  void set_password(std::string text) { password_ = std::move(text); }
  const std::string& password_repeat() const { return password_repeat_; }
  void set_password_repeat(std::string text) { password_repeat_ = std::move(text); }
  bool show_password() const { return show_password_; }
  void set_show_password(bool on) { show_password_ = on; }
  bool zip_crypto() const { return zip_crypto_; }
  void set_zip_crypto(bool on) { zip_crypto_ = on; }
  // What was ticked; whether it applies is encrypt_names_available().
  bool encrypt_file_names() const { return encrypt_file_names_; }
  void set_encrypt_file_names(bool on) { encrypt_file_names_ = on; }
  std::uint32_t thread_count() const { return thread_count_; }
  // Kept within 1..`most`.
  void set_thread_count(std::uint32_t threads, std::uint32_t most);
  bool verify() const { return verify_; }
  void set_verify(bool on) { verify_ = on; }
  // Symbolic links inside folders stored as links; off for every new form.
  bool store_links() const { return store_links_; }
  void set_store_links(bool on) { store_links_ = on; }

  // --- what the panel shows -------------------------------------------------------
  // The level a preset card stands for in the chosen format.
  std::uint32_t preset_level(std::size_t preset) const;
  // False for formats that only store (tar, wim): the panel shows one card.
  bool has_levels() const;
  bool takes_password() const;
  // Whether the format can store symbolic links as links (the check box shows).
  bool holds_links() const;
  // zip offers a choice of cipher (AES-256 or ZipCrypto).
  bool offers_cipher_choice() const { return format_ == "zip"; }
  bool encrypt_names_available() const;
  PasswordGrade password_grade() const;
  PasswordMatch password_match() const;
  std::optional<std::uint64_t> volume_size() const;
  bool volumes_too_small() const;
  // Volumes the estimated size fills; none without an estimate or splitting.
  std::optional<std::uint64_t> estimated_parts() const;
  // Why the custom split size cannot be used; none when it can (or is not chosen).
  std::optional<std::string_view> split_size_problem() const;
  // The validation message above the start button; none without inputs.
  std::optional<std::string_view> message() const;
  // The tarball format offered instead when a single-stream format meets a
  // folder or several items ("tar.gz" for gzip); none otherwise.
  std::optional<std::string> proposed_tarball() const;
  // The name of the first archive the request would write where something
  // already is; none when every destination is free.
  std::optional<std::string> taken_destination() const;
  // Every check passes and the destination is not blank.
  bool complete() const;
  // The message key of the first thing that keeps the form from being
  // complete, for the greyed start button; none when it is complete.
  std::optional<std::string_view> start_blocker() const;
  // Symbolic links inside the inputs' folders that the run will leave out
  // (the estimate's walk counted them); none when there are none or they
  // are stored as links.
  std::optional<std::uint64_t> links_left_out() const;

  // --- what the job gets ----------------------------------------------------------
  CompressOptions options() const;
  // Without the password: it never changes the size.
  CompressOptions estimate_options() const;
  std::vector<CompressTarget> targets() const;

  // --- the size estimate, kept by App's estimate job ----------------------------
  // Last change that affects the estimate; none when no estimate is due.
  std::optional<Clock::time_point> last_change;
  struct Estimate {
    std::uint64_t input_bytes = 0;
    std::uint64_t input_count = 0;
    std::optional<SizeEstimate> estimate;
    std::uint64_t links_left_out = 0;
  };
  std::optional<Estimate> estimate;
  bool estimating = false;
  std::uint64_t estimate_request = 0;  // number of the latest estimate asked for

 private:
  void choices_changed();

  std::vector<std::filesystem::path> inputs_;
  std::string destination_;
  std::string format_ = "7z";
  std::string password_;
  std::string password_repeat_;
  std::string custom_volume_mb_ = "50";
  std::size_t preset_ = 1;  // row of the presets: fast, balanced, maximum
  std::size_t split_ = 0;   // row of the split choices
  std::uint32_t thread_count_ = 1;
  bool destination_edited_ = false;
  bool show_password_ = false;
  bool encrypt_file_names_ = false;
  bool zip_crypto_ = false;
  bool separate_archives_ = false;
  bool verify_ = true;
  bool store_links_ = false;
};
