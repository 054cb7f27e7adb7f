#include "engine/archive_edit.h"

#include <algorithm>
#include <system_error>

#include "base/text.h"
#include "engine/compress_archive.h"
#include "engine/compress_formats.h"
#include "engine/compress_output.h"
#include "engine/edit_callback.h"
#include "engine/edit_check.h"
#include "engine/edit_properties.h"
#include "engine/engine_streams.h"
#include "engine/extract.h"
#include "engine/name_encoding.h"
#include "engine/part_names.h"
#include "engine/source_reader.h"
#include "engine/tarball.h"
#include "engine/tarball_writer.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/xattr.h"
#include "sevenzip/engine_library.h"

namespace fs = std::filesystem;
using namespace sevenzip;

namespace {

// What the engine's update run returns when an item it unpacks to pack again
// (the rest of a solid block an item left) does not match its stored CRC.
constexpr HRESULT kDataCrcError = static_cast<HRESULT>(0x20000002);

EditOutcome failed(EditFailure kind, EngineError error) {
  EditOutcome outcome;
  outcome.failure = kind;
  outcome.error = std::move(error);
  return outcome;
}

EditOutcome failed(EditFailure kind, EngineErrc code, const fs::path& path, EngineError::Values values = {}) {
  return failed(kind, EngineError{code, platform::path_to_utf8(path), std::move(values)});
}

EditOutcome cancelled() {
  EditOutcome outcome;
  outcome.cancelled = true;
  return outcome;
}

bool is_volume_set(const OpenedArchive& archive) {
  if (!volume_set_of(archive.path).empty() || opening_part(archive.path) != archive.path) return true;
  // Parts read by name (a split zip's .z01): the engine read more than one file.
  return !archive.tarball && !archive.stream_size;
}

EditOutcome open_failure(const ArchiveError& error, const fs::path& path) {
  if (error.code == EngineErrc::cancelled) return cancelled();
  if (error.code == EngineErrc::need_password) return failed(EditFailure::NeedPassword, EngineErrc::need_password, path);
  if (error.code == EngineErrc::wrong_password) return failed(EditFailure::WrongPassword, EngineErrc::wrong_password, path);
  if (error.code == EngineErrc::not_archive) return failed(EditFailure::Failed, EngineErrc::not_recognised, path);
  EngineError said = error;
  if (said.path.empty()) said.path = platform::path_to_utf8(path);
  return failed(EditFailure::Failed, std::move(said));
}

// Whether `password` opens the encrypted data: one encrypted file is tested
// (for 7z the first, which starts its block; else the smallest).
std::optional<EditOutcome> check_password(OpenedArchive& archive, const std::string& password,
                                          std::shared_ptr<JobControl> job) {
  std::optional<ArchiveItem> probe;
  const bool seven_zip = base::ascii_iequals(archive.format, "7z");
  for (const auto& item : archive.items) {
    if (item.is_dir || !item.encrypted) continue;
    if (!probe || (!seven_zip && item.size < probe->size)) probe = item;
    if (seven_zip) break;
  }
  if (!probe) return std::nullopt;
  const ExtractOutcome outcome =
      run_extract(archive, std::vector<std::uint32_t>{probe->index}, ".", true, password, Overwrite::Replace, job);
  if (outcome.cancelled) return cancelled();
  if (outcome.wrong_password) return failed(EditFailure::WrongPassword, EngineErrc::wrong_password, archive.path);
  if (!outcome.errors.empty()) return failed(EditFailure::Failed, outcome.errors.front());
  return std::nullopt;
}

// A 7z whose listing itself is encrypted: it does not open without the password.
bool names_encrypted(const OpenedArchive& archive, std::shared_ptr<JobControl> job) {
  if (!base::ascii_iequals(archive.format, "7z") || !archive.any_encrypted) return false;
  const auto plain = open_as_format(archive.path, archive.format, std::nullopt, std::move(job));
  return !plain && plain.error().code == EngineErrc::need_password;
}

std::vector<ExpectedItem> expected_items(const OpenedArchive& archive, const EditPlan& plan) {
  std::vector<ExpectedItem> expected;
  expected.reserve(plan.items.size());
  for (const auto& planned : plan.items) {
    ExpectedItem item;
    if (planned.source_index) {
      const ArchiveItem old = archive.items[*planned.source_index];
      item.key = archive_key(planned.new_path ? std::string_view(*planned.new_path) : old.path);
      item.is_dir = old.is_dir;
      item.size = old.size;
      item.crc = old.crc;
      item.encrypted_header_rewritten = old.encrypted && planned.new_path.has_value();
    } else {
      const UpdateItem& added = plan.added[planned.added_index];
      item.key = archive_key(added.name);
      item.is_dir = added.is_dir;
      item.added = true;
    }
    expected.push_back(std::move(item));
  }
  return expected;
}

std::uint64_t tar_size_hint(const OpenedArchive& archive, const EditPlan& plan) {
  constexpr std::uint64_t kBlock = 512;
  std::uint64_t size = 2 * kBlock;
  for (const auto& item : plan.items) {
    const std::uint64_t bytes =
        item.source_index ? archive.items[*item.source_index].size : plan.added[item.added_index].size;
    size += kBlock + (bytes + kBlock - 1) / kBlock * kBlock;
  }
  return size;
}

// The compressed stream, then the tar inside it, as opening does.
std::expected<OpenedArchive, ArchiveError> open_tarball(const fs::path& path, const std::string& tarball_format,
                                                        std::shared_ptr<JobControl> job) {
  auto outer = open_as_format(path, std::string(tarball_compressor(tarball_format)), std::nullopt, job);
  if (!outer) return outer;
  open_as_tarball(*outer, job);
  if (outer->format != tarball_format) return std::unexpected(EngineError{EngineErrc::not_archive});
  return outer;
}

void read_names_in(OpenedArchive& archive, const std::string& code_page) {
  if (code_page.empty()) return;
  const StoredNames stored = undeclared_names(archive);
  if (!stored.empty()) archive.items = with_name_encoding(archive.items, stored, code_page);
}

}  // namespace

std::optional<EditRefusal> edit_refusal(const OpenedArchive& archive) {
  const std::string name = platform::path_to_utf8(archive.path);
  const auto refused = [&](ReadOnlyReason reason, EngineErrc code) {
    return EditRefusal{reason, EngineError{code, name, {{"format", archive.format}}}};
  };
  if (is_volume_set(archive)) return refused(ReadOnlyReason::VolumeSet, EngineErrc::volume_set_read_only);
  if (archive.tarball) {
    if (tarball_compressor(archive.format).empty() || !archive.handle.query<IOutArchive>())
      return refused(ReadOnlyReason::Format, EngineErrc::kind_read_only);
    if (!archive.problems.empty()) return EditRefusal{ReadOnlyReason::Damaged, archive.problems.front()};
    return std::nullopt;
  }
  const auto& engine = engine_library();
  const FormatInfo* format = engine ? find_format(*engine, archive.format) : nullptr;
  if (!format || !format->can_update || !archive.handle.query<IOutArchive>())
    return refused(ReadOnlyReason::Format, EngineErrc::format_read_only);
  if (format->single_stream) return refused(ReadOnlyReason::SingleStream, EngineErrc::single_stream_read_only);
  if (!archive.problems.empty()) return EditRefusal{ReadOnlyReason::Damaged, archive.problems.front()};
  return std::nullopt;
}

EditOutcome edit_archive(const fs::path& requested, const EditRequest& request, const EditOptions& options,
                         std::shared_ptr<JobControl> job, std::shared_ptr<JobPhase> phase) {
  // A link to an archive stays a link: the file behind it is the one replaced.
  std::error_code error;
  const fs::path path = fs::canonical(requested, error);
  if (error) return failed(EditFailure::Failed, {EngineErrc::cannot_open, platform::path_to_utf8(requested), {}, error.message()});
  const auto status = platform::file_status(path, true);
  if (!status) return failed(EditFailure::Failed, {EngineErrc::cannot_open, platform::path_to_utf8(path), {}, status.error()});

  auto opened = open_archive(path, options.password, job);
  if (!opened) return open_failure(opened.error(), path);
  // Items are matched by their names as the user sees them; kept items are
  // still copied with the bytes they are stored with.
  read_names_in(*opened, options.name_encoding);
  if (auto refusal = edit_refusal(*opened)) return failed(EditFailure::NotEditable, refusal->error);

  std::optional<std::string> password;
  bool encrypt_names = false;
  if (opened->any_encrypted) {
    if (!options.password || options.password->empty())
      return failed(EditFailure::NeedPassword, EngineErrc::need_password, path);
    password = options.password;
    encrypt_names = names_encrypted(*opened, job);
    // An open listing says nothing about the password: a file must decrypt.
    if (!encrypt_names) {
      if (auto refused = check_password(*opened, *password, job)) return *refused;
    }
  }

  const bool tar = opened->tarball != nullptr || base::ascii_iequals(opened->format, "tar");
  auto plan = plan_edit(opened->items, request, path, tar);
  if (!plan) return failed(EditFailure::BadRequest, plan.error());
  EditOutcome outcome;
  outcome.warnings = std::move(plan->warnings);

  auto output = opened->handle.query<IOutArchive>();
  if (!output) return failed(EditFailure::NotEditable, EngineErrc::format_read_only, path, {{"format", opened->format}});
  const bool tarball = opened->tarball != nullptr;
  if (!tarball) {
    auto properties = edit_properties(*opened, archive_choices(*opened), password, encrypt_names, options.threads);
    // New and renamed names go in UTF-8, flagged so, whatever the old ones use.
    if (!options.name_encoding.empty() && base::ascii_iequals(opened->format, "zip")) properties.push_back({"cu", true});
    if (const HRESULT code = apply_properties(*output, properties); code != S_OK)
      return failed(EditFailure::Failed, EngineErrc::options_refused, path, {{"code", hresult_text(code)}});
  }

  const std::vector<ExpectedItem> expected = expected_items(*opened, *plan);
  auto staged = StagedArchive::create(path, std::nullopt, /*replace=*/true);
  if (!staged) return failed(EditFailure::Failed, staged.error());

  const auto count = static_cast<std::uint32_t>(plan->items.size());
  HRESULT code = S_OK;
  std::vector<EngineError> unread;
  {
    auto stream = make_com<EngineOutStream>(staged->sink(), job);
    const std::uint64_t tar_size = tarball ? tar_size_hint(*opened, *plan) : 0;
    auto callback =
        make_com<EditCallback>(std::move(plan->items), std::move(plan->added), opened->handle, password, job);
    if (tarball) {
      // A compressed tar cannot be updated where it lies: its tar is written
      // anew (kept items copied from the old tar) and compressed again.
      CompressOptions compression;
      compression.format = opened->format;
      compression.threads = options.threads;
      code = pipe_tar(*output, count, *callback, tar_size, *stream, compression, job);
    } else {
      code = output->UpdateItems(stream.get(), count, callback.get());
    }
    unread = callback->take_warnings();
  }
  output.reset();
  outcome.warnings.insert(outcome.warnings.end(), unread.begin(), unread.end());

  if ((job && job->cancel.load()) || (code == E_ABORT && !staged->sink_error())) {
    staged->discard();
    outcome.cancelled = true;
    return outcome;
  }
  // The engine takes a zip password in ASCII only, and refuses the run
  // (E_INVALIDARG) for one such as Info-ZIP writes from other characters.
  if (code == E_INVALIDARG && password && base::ascii_iequals(opened->format, "zip") &&
      std::ranges::any_of(*password, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    staged->discard();
    return failed(EditFailure::NotEditable, EngineErrc::zip_password_not_ascii, path);
  }
  if (code != S_OK) {
    // A write failure (a full disk) says more than the engine's code.
    auto reason = staged->sink_error().value_or(
        code == kDataCrcError
            ? EngineError{EngineErrc::damaged_crc, platform::path_to_utf8(path)}
            : EngineError{EngineErrc::write_failed, platform::path_to_utf8(path), {{"code", hresult_text(code)}}});
    staged->discard();
    return failed(EditFailure::Failed, std::move(reason));
  }
  if (auto flushed = staged->flush(); !flushed) {
    staged->discard();
    return failed(EditFailure::Failed, flushed.error());
  }

  if (phase) phase->set("verifying");
  {
    auto edited = tarball ? open_tarball(staged->staged_path(), opened->format, job)
                          : open_as_format(staged->staged_path(), opened->format, password, job);
    if (edited) read_names_in(*edited, options.name_encoding);
    if (!edited) {
      staged->discard();
      if (job && job->cancel.load()) return cancelled();
      EngineError unreadable{EngineErrc::edited_unreadable, platform::path_to_utf8(path)};
      unreadable.causes.push_back(edited.error());
      return failed(EditFailure::Failed, std::move(unreadable));
    }
    // A tarball's every byte was compressed anew: all of it is tested.
    const CheckResult check =
        check_edited(*edited, expected, !unread.empty(), options.test_everything || tarball, password, job);
    if (check.cancelled || check.error) {
      staged->discard();
      if (check.cancelled) return cancelled();
      // Info-ZIP's ZipCrypto items (streamed, with a data descriptor) lose
      // their password check when the engine writes their header anew.
      if (check.broke_encrypted_item) {
        EngineError broken{EngineErrc::zip_rename_encrypted, platform::path_to_utf8(path)};
        broken.causes.push_back(*check.error);
        return failed(EditFailure::Failed, std::move(broken));
      }
      EngineError why = *check.error;
      why.path = platform::path_to_utf8(path);
      return failed(EditFailure::Failed, std::move(why));
    }
    outcome.items = edited->items.size();
  }

  // The archive's own marks stay: its mode, the download mark and the other
  // user attributes.
  auto kept = staged->set_permissions(status->mode & 07777u);
  if (kept) kept = staged->set_attributes(platform::read_user_attributes(path));
  if (!kept) {
    staged->discard();
    return failed(EditFailure::Failed, kept.error());
  }
  // Nothing may hold the old file open while it is replaced (Windows refuses).
  *opened = OpenedArchive{};
  if (options.release_old) options.release_old();
  if (auto committed = staged->commit(); !committed) return failed(EditFailure::Failed, committed.error());
  return outcome;
}
