// What the end of each job changes.
#include <type_traits>

#include "app/app.h"
#include "app/fonts.h"
#include "app/extract_paths.h"
#include "app/result_lines.h"
#include "i18n/messages.h"
#include "platform/file_status.h"
#include "platform/path_text.h"

namespace {

// The message key of why the archive on screen cannot change; empty when it can.
std::string_view read_only_key(bool inside, const std::optional<EditRefusal>& refusal) {
  if (inside) return "read_only_inside";
  if (!refusal) return {};
  switch (refusal->reason) {
    case ReadOnlyReason::VolumeSet: return "read_only_volumes";
    case ReadOnlyReason::Format: return "read_only_format";
    case ReadOnlyReason::SingleStream: return "read_only_single";
    case ReadOnlyReason::Damaged: return "read_only_damaged";
  }
  return "read_only_format";
}

// The archive's files as they lie on disk; none when one cannot be read.
std::optional<std::uint64_t> size_on_disk(const std::filesystem::path& path,
                                          const std::vector<std::filesystem::path>& other_parts) {
  const auto first = platform::file_status(path, true);
  if (!first) return std::nullopt;
  std::uint64_t total = first->size;
  for (const auto& part : other_parts) {
    const auto status = platform::file_status(part, true);
    if (!status) return std::nullopt;
    total += status->size;
  }
  return total;
}

}  // namespace

void App::drain_job_events() {
  if (!channel) return;
  for (JobEvent& event : channel->drain()) {
    handle_event(std::move(event));
    events_handled_ = true;
  }
  // "Stop and close": the job has ended and cleaned up after itself.
  if (close_when_job_ends && !running && services_.host) services_.host->close();
}

void App::handle_event(JobEvent event) {
  std::visit(
      [this](auto& e) {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, job_event::Opened>) {
          const JobKind kind = end_job().value_or(job_kind::Open{});
          const auto* open = std::get_if<job_kind::Open>(&kind);
          handle_opened(e, open ? open->follow_up : OpenFollowUp::Browse);
        } else if constexpr (std::is_same_v<Event, job_event::Extracted>) {
          const JobKind kind = end_job().value_or(job_kind::Extract{});
          if (const auto* item = std::get_if<job_kind::OpenItem>(&kind))
            finish_opening_item(e, *item);
          else if (const auto* dragged = std::get_if<job_kind::DragOut>(&kind))
            drag_out.copies_done(e, *dragged);
          else
            handle_extracted(e);
        } else if constexpr (std::is_same_v<Event, job_event::Tested>) {
          end_job();
          handle_tested(e);
        } else if constexpr (std::is_same_v<Event, job_event::Compressed>) {
          end_job();
          handle_compressed(e.results);
        } else if constexpr (std::is_same_v<Event, job_event::Estimated>) {
          // An estimate replaced since ends nothing: its successor holds the slot.
          const auto* estimate = background ? std::get_if<job_kind::Estimate>(&background->kind) : nullptr;
          if (estimate && estimate->request == e.request) end_job(JobSlot::Background);
          handle_estimated(e.estimate, e.request, e.input_bytes, e.input_count, e.links_left_out);
        } else if constexpr (std::is_same_v<Event, job_event::Edited>) {
          end_job();
          edit.finished(e);
        } else if constexpr (std::is_same_v<Event, job_event::Staged>) {
          end_job();
          extract_flow.staged(e);
        }
      },
      event);
}

void App::handle_opened(job_event::Opened& event, OpenFollowUp follow_up) {
  const Lang lang = settings.lang;
  if (!event.outcome) {
    const ArchiveError& error = event.outcome.error();
    const std::string path = platform::path_to_utf8(event.path);
    if (error.code == EngineErrc::need_password || error.code == EngineErrc::wrong_password) {
      ask_password(event.path, error.code == EngineErrc::wrong_password,
                   [this, path = event.path, follow_up](std::string password) {
                     start_open_job(path, follow_up, std::move(password));
                   });
    } else if (error.code == EngineErrc::not_archive && follow_up == OpenFollowUp::BrowseInside) {
      // Named like an archive but not one (most .exe files): the desktop opens it.
      if (services_.open_file) services_.open_file(event.path);
    } else if (error.code == EngineErrc::not_archive) {
      // Cut short, damaged, not what its name says: say why below the path.
      show_error(std::string(tr(lang, "not_archive")) + "\n" + path +
                 (error.causes.empty() ? "" : "\n" + describe(error.causes.front(), lang)));
    } else if (error.code == EngineErrc::cannot_open || error.code == EngineErrc::volume_missing) {
      // Always say which file: the system's reason alone does not.
      std::error_code ignored;
      if (!std::filesystem::exists(event.path, ignored)) {
        show_error(std::string(tr(lang, "archive_missing")) + "\n" + path);
      } else {
        EngineError said = error;
        if (said.path.empty()) said.path = path;
        show_error(describe(said, lang));
      }
    } else if (error.code != EngineErrc::cancelled) {
      // A cancel was the user's own doing: nothing to report.
      show_error(describe(error, lang));
    }
    return;
  }

  // An archive inside another lives in a private folder that goes away: not
  // one to offer again.
  const bool inside = follow_up == OpenFollowUp::BrowseInside && archive;
  if (!inside) {
    push_history(settings, platform::path_to_utf8(event.path));
    preferences.save();
  }

  OpenedArchive& opened = *event.outcome;
  OpenArchive open;
  open.path = event.path;
  open.format = opened.format;
  open.stored_names = undeclared_names(opened);
  if (!open.stored_names.empty()) {
    const auto chosen = settings.name_encodings.find(platform::path_to_utf8(event.path));
    open.name_encoding = chosen != settings.name_encodings.end() ? chosen->second : automatic_name_encoding();
    opened.items = with_name_encoding(opened.items, open.stored_names, open.name_encoding);
  }
  // The interface and the jobs share one listing.
  open.browser = BrowserState(opened.items);
  open.password = opened.password;
  open.any_encrypted = opened.any_encrypted;
  if (opened.tarball) open.packed_as_one = size_on_disk(event.path, opened.other_parts);
  open.read_only_why = read_only_key(inside, edit_refusal(opened));
  open.editable = open.read_only_why.empty();
  open.shared = std::make_shared<SharedArchive>(std::move(opened));
  for (const ArchiveItem& item : open.items()) want_glyphs(item.path);
  archives.show(std::move(open), inside);
  screen = Screen::Browser;

  switch (follow_up) {
    case OpenFollowUp::Browse:
    case OpenFollowUp::BrowseInside:
      break;
    case OpenFollowUp::ExtractOptions:
      if (!extract_flow.resume_after_listing(archive->path)) extract_flow.open_form(std::nullopt);
      break;
    case OpenFollowUp::ExtractHere:
      if (archive->any_encrypted && !archive->password) {
        extract_flow.open_form(std::nullopt);
      } else {
        ExtractOptions request;
        request.destination = extract_here_destination(archive->path, archive->items());
        request.destination_picked = request.destination != archive->path.parent_path();
        request.password = archive->password;
        request.open_folder_after = true;
        request.ask_overwrite = true;
        extract_flow.check(std::move(request));
      }
      break;
  }
}

void App::handle_extracted(job_event::Extracted& event) {
  if (archive) {
    archive->password_wrong = event.outcome.wrong_password;
    if (event.outcome.wrong_password) {
      archive->password.reset();
    } else if (event.options.password) {
      archive->password = event.options.password;
    }
  }
  ResultSummary summary = summarize_extraction(event.outcome, settings.lang);
  if (summary.state == ResultState::Done && event.options.open_folder_after && services_.open_folder) {
    services_.open_folder(event.options.destination);
  }
  if (event.outcome.wrong_password) {
    summary.try_again = [this, request = event.options] {
      if (archive) ask_password(archive->path, true, [this, request](std::string password) mutable {
        request.password = std::move(password);
        extract_flow.check(std::move(request));
      });
    };
  }
  show_result(std::move(summary));
}

void App::handle_tested(job_event::Tested& event) {
  if (archive) {
    archive->password_wrong = event.outcome.wrong_password;
    if (event.outcome.wrong_password) archive->password.reset();
  }
  ResultSummary summary = summarize_test(event.outcome, settings.lang);
  if (event.outcome.wrong_password) {
    summary.try_again = [this] {
      if (archive) ask_password(archive->path, true, [this](std::string password) {
        if (!archive) return;
        archive->password = std::move(password);
        start_test();
      });
    };
  }
  show_result(std::move(summary));
}

void App::handle_compressed(const std::vector<CompressResult>& results) {
  show_result(summarize_compression(results, settings.lang));
}

void App::handle_estimated(std::optional<SizeEstimate> estimate, std::uint64_t request,
                           std::uint64_t input_bytes, std::uint64_t input_count, std::uint64_t links_left_out) {
  // A newer request, or a change whose estimate is still to come, makes this one stale.
  if (request != compress.estimate_request || compress.last_change) return;
  compress.estimate = CompressForm::Estimate{input_bytes, input_count, estimate, links_left_out};
  compress.estimating = false;
}
