// uz-bench add ARCHIVE PATH... [--into FOLDER] [--links]
// uz-bench delete ARCHIVE NAME...
// uz-bench rename ARCHIVE OLD NEW
// uz-bench mkdir ARCHIVE FOLDER
// Each also takes [--password P] [--test-all] [--name-encoding CP] (names as
// the window shows them in a zip whose names are not UTF-8). Threads: all
// processors, as `7z` uses by default.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "output_language.h"
#include "engine/archive_edit.h"
#include "engine/name_encoding.h"
#include "platform/path_text.h"

namespace {

constexpr const char* kEditUsage =
    "       uz-bench add ARCHIVE PATH... [--into FOLDER] [--links] [--password P] [--test-all] [--name-encoding CP]\n"
    "       uz-bench delete ARCHIVE NAME... [--password P] [--test-all] [--name-encoding CP]\n"
    "       uz-bench rename ARCHIVE OLD NEW [--password P] [--test-all] [--name-encoding CP]\n"
    "       uz-bench mkdir ARCHIVE FOLDER [--password P] [--test-all] [--name-encoding CP]\n";

std::optional<EditRequest> request_for(const std::string& operation, const std::vector<std::string>& names,
                                       const std::string& into, bool links) {
  if (operation == "add" && !names.empty()) {
    edit::Add add;
    for (const auto& name : names) add.sources.push_back(platform::path_from_utf8(name));
    add.into = into;
    add.store_links = links;
    return add;
  }
  if (!into.empty() || links) return std::nullopt;
  if (operation == "delete" && !names.empty()) return edit::Delete{names};
  if (operation == "rename" && names.size() == 2) return edit::Rename{names[0], names[1]};
  if (operation == "mkdir" && names.size() == 1) return edit::NewFolder{names[0]};
  return std::nullopt;
}

}  // namespace

void print_edit_usage(std::FILE* out) { std::fputs(kEditUsage, out); }

// -1 when `args` is not an edit command.
int run_edit_command(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "add" && args[0] != "delete" && args[0] != "rename" && args[0] != "mkdir"))
    return -1;
  EditOptions options;
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  std::string into;
  bool links = false;
  std::vector<std::string> positional;
  bool malformed = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--password" && i + 1 < args.size()) options.password = args[++i];
    else if (args[i] == "--into" && i + 1 < args.size()) into = args[++i];
    else if (args[i] == "--links") links = true;
    else if (args[i] == "--test-all") options.test_everything = true;
    else if (args[i] == "--name-encoding" && i + 1 < args.size()) {
      options.name_encoding = args[++i];
      malformed = malformed || !is_name_code_page(options.name_encoding);
    }
    else if (args[i].starts_with("--")) malformed = true;
    else positional.push_back(args[i]);
  }
  const auto request = positional.size() >= 2 && !malformed
                           ? request_for(args[0], std::vector<std::string>(positional.begin() + 1, positional.end()),
                                         into, links)
                           : std::nullopt;
  if (!request) {
    std::fputs("usage:\n", stderr);
    print_edit_usage(stderr);
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  const EditOutcome outcome = edit_archive(platform::path_from_utf8(positional[0]), *request, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  print_lines(outcome.warnings);
  if (outcome.error) print_line(*outcome.error);
  std::printf("op=%s items=%zu warnings=%zu error=%s seconds=%.3f%s\n", args[0].c_str(), outcome.items,
              outcome.warnings.size(), outcome.failure ? "yes" : "none", seconds, outcome.cancelled ? " cancelled" : "");
  // Everything asked was done only when no input was left out either.
  return outcome.succeeded() && outcome.warnings.empty() ? 0 : 1;
}
