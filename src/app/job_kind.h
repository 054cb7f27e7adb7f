#pragma once
// What a job the interface started is for. The record of the running job
// keeps it, so the job's end is handled as its kind needs: the engine's
// jobs know nothing of what the interface does next.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What follows a successful open. BrowseInside opens an archive taken out
// of the one on screen, one level deeper.
enum class OpenFollowUp : std::uint8_t { Browse, ExtractOptions, ExtractHere, BrowseInside };

namespace job_kind {

struct Open {
  OpenFollowUp follow_up = OpenFollowUp::Browse;
};
struct Test {};
struct Extract {};
// One item taken out to a private folder to be opened.
struct OpenItem {
  std::uint32_t index = 0;
  bool with_default_app = false;  // false: an archive opens in the browser
  std::filesystem::path folder;   // the private folder it goes to
};
// Copies of dragged rows taken out to a private folder for a drop target.
struct DragOut {
  std::filesystem::path folder;
  // The dragged rows' paths below the folder they were shown in.
  std::vector<std::string> rows;
};
struct Compress {};
struct Edit {};
// The compress form's size estimate, number `request` of the form's: in the
// background, beside any other job, without the progress window.
struct Estimate {
  std::uint64_t request = 0;
};

}  // namespace job_kind

using JobKind = std::variant<job_kind::Open, job_kind::Test, job_kind::Extract, job_kind::OpenItem,
                             job_kind::Compress, job_kind::Edit, job_kind::Estimate, job_kind::DragOut>;

// Where a job runs: the one job the progress window shows and the screens
// wait for, or the one in the background that nobody waits for.
enum class JobSlot : std::uint8_t { Foreground, Background };

inline JobSlot slot_of(const JobKind& kind) {
  return std::holds_alternative<job_kind::Estimate>(kind) ? JobSlot::Background : JobSlot::Foreground;
}

// The message key of the job's first phase (the one the progress window shows first).
inline std::string_view first_phase(const JobKind& kind) {
  struct Phase {
    std::string_view operator()(const job_kind::Open&) const { return "opening"; }
    std::string_view operator()(const job_kind::Test&) const { return "testing"; }
    std::string_view operator()(const job_kind::Extract&) const { return "extracting"; }
    std::string_view operator()(const job_kind::OpenItem&) const { return "extracting"; }
    std::string_view operator()(const job_kind::Compress&) const { return "compressing"; }
    std::string_view operator()(const job_kind::Edit&) const { return "editing"; }
    std::string_view operator()(const job_kind::Estimate&) const { return "estimating"; }
    std::string_view operator()(const job_kind::DragOut&) const { return "extracting"; }
  };
  return std::visit(Phase{}, kind);
}
