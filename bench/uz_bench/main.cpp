// uz-bench: runs one archive operation through the program's own engine layer
// and prints one line of figures, so bench/compare can time it against the
// 7z tool on the same data. Exit status 0 only when the operation had no error.
//
//   uz-bench list ARCHIVE [--items] [--password P]
//   uz-bench test ARCHIVE [--password P] [--workers N]
//   uz-bench extract ARCHIVE DEST [--overwrite replace|skip|rename] [--password P] [--workers N]
//   uz-bench add|delete|rename|mkdir ARCHIVE ... (edit_commands.cpp)
//
// Lines about failed or changed items go to standard error in English, or in
// the language `--lang pt|es` names.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "platform/command_line.h"
#include "engine/extract.h"
#include "engine/extract_staged.h"
#include "engine/tarball_one_pass.h"
#include "engine/name_encoding.h"
#include "engine/open_archive.h"
#include "output_language.h"
#include "platform/path_text.h"
#include "sevenzip/character_locale.h"

void print_edit_usage(std::FILE* out);

namespace {

struct Request {
  std::string operation;
  std::string archive;
  std::string destination;
  Overwrite overwrite = Overwrite::Replace;
  std::optional<std::string> password;
  std::string name_encoding;
  bool items = false;
  // Test and extract: how many workers may share the items (0: every core).
  std::uint32_t workers = 0;
};

constexpr const char* kUsage =
    "usage: uz-bench list ARCHIVE [--items] [--password P] [--name-encoding CP]\n"
    "       uz-bench test ARCHIVE [--password P] [--workers N]\n"
    "       uz-bench extract ARCHIVE DEST [--overwrite replace|skip|rename] [--password P] [--name-encoding CP]\n"
    "                        [--workers N]\n"
    "       uz-bench compress FORMAT LEVEL DEST SOURCE... [--password P] [--volume SIZE[k|M|G]] [--links] [--replace]\n"
    "       uz-bench estimate FORMAT LEVEL SOURCE...\n"
    "       uz-bench browse ARCHIVE [--folder PATH] [--filter TEXT]...\n"
    "       any of them with --lang en|pt|es: the language of the lines about items (English)\n";

int usage() {
  std::fputs(kUsage, stderr);
  print_edit_usage(stderr);
  return 2;
}

std::optional<Request> parse(const std::vector<std::string>& args) {
  Request request;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--password" && i + 1 < args.size()) {
      request.password = args[++i];
    } else if (args[i] == "--name-encoding" && i + 1 < args.size()) {
      request.name_encoding = args[++i];
      if (!is_name_code_page(request.name_encoding)) return std::nullopt;
    } else if (args[i] == "--workers" && i + 1 < args.size()) {
      const auto count = parse_count(args[++i]);
      if (!count || *count > 1024) return std::nullopt;
      request.workers = static_cast<std::uint32_t>(*count);
    } else if (args[i] == "--items") {
      request.items = true;
    } else if (args[i] == "--overwrite" && i + 1 < args.size()) {
      const std::string& policy = args[++i];
      if (policy == "replace") request.overwrite = Overwrite::Replace;
      else if (policy == "skip") request.overwrite = Overwrite::Skip;
      else if (policy == "rename") request.overwrite = Overwrite::Rename;
      else return std::nullopt;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() < 2) return std::nullopt;
  request.operation = positional[0];
  request.archive = positional[1];
  if (request.items && request.operation != "list") return std::nullopt;
  if (!request.name_encoding.empty() && request.operation == "test") return std::nullopt;
  if (request.operation == "extract") {
    if (positional.size() != 3) return std::nullopt;
    request.destination = positional[2];
  } else if ((request.operation != "list" && request.operation != "test") || positional.size() != 2) {
    return std::nullopt;
  }
  return request;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void print_outcome(const Request& request, const std::string& format, std::size_t items, const ExtractOutcome& outcome,
                   double open_seconds, double total_seconds) {
  // Every line the window would show, so a script sees what a user sees.
  print_lines(outcome.errors);
  print_lines(outcome.warnings);
  // Said once for the run, as the result window does.
  if (outcome.wrong_password) print_line({EngineErrc::wrong_password, request.archive});
  std::printf(
      "op=%s format=%s items=%zu files_ok=%llu skipped=%llu errors=%zu warnings=%zu bytes=%llu "
      "open_seconds=%.3f seconds=%.3f%s\n",
      request.operation.c_str(), format.c_str(), items,
      static_cast<unsigned long long>(outcome.files_ok), static_cast<unsigned long long>(outcome.skipped),
      outcome.errors.size(), outcome.warnings.size(), static_cast<unsigned long long>(outcome.total_bytes),
      open_seconds, total_seconds, outcome.cancelled ? " cancelled" : "");
}

}  // namespace

int run_compress_command(const std::vector<std::string>& args);
int run_browse_command(const std::vector<std::string>& args);
int run_edit_command(const std::vector<std::string>& args);
void print_items(const OpenedArchive& opened);

int main(int argc, char** argv) {
  sevenzip::use_environment_locale();
  // Asked for what it can do: the list of subcommands, as an answer.
  if (argc == 1 || (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))) {
    std::fputs(kUsage, stdout);
    print_edit_usage(stdout);
    return 0;
  }
  std::vector<std::string> arguments = platform::command_line_arguments(argc, argv);
  if (!take_language_option(arguments)) return usage();
  if (const int status = run_compress_command(arguments); status >= 0) return status;
  if (const int status = run_browse_command(arguments); status >= 0) return status;
  if (const int status = run_edit_command(arguments); status >= 0) return status;
  const auto request = parse(arguments);
  if (!request) return usage();

  const auto start = std::chrono::steady_clock::now();
  // A tarball extracted from the file is read once, as the window does.
  if (request->operation == "extract" && !request->password && request->name_encoding.empty() &&
      named_like_tarball(platform::path_from_utf8(request->archive))) {
    const auto destination = platform::path_from_utf8(request->destination);
    auto job = std::make_shared<JobControl>();
    if (auto staged = stage_tarball(platform::path_from_utf8(request->archive), staging_parent_for(destination), job)) {
      const double staged_seconds = seconds_since(start);
      ExtractOptions options;
      options.destination = destination;
      options.overwrite = request->overwrite;
      const auto outcome = place_staged(*staged, options, job);
      print_outcome(*request, staged->format, staged->items.size(), outcome, staged_seconds, seconds_since(start));
      return outcome.errors.empty() && !outcome.cancelled ? 0 : 1;
    }
  }
  auto opened = open_archive(platform::path_from_utf8(request->archive), request->password);
  const double open_seconds = seconds_since(start);
  if (!opened) {
    print_open_failure(opened.error(), request->archive);
    std::printf("op=%s error=%s seconds=%.3f\n", request->operation.c_str(), error_name(opened.error()).c_str(),
                open_seconds);
    return 1;
  }

  // The window's name-encoding choice: undeclared zip names read in that code page.
  if (!request->name_encoding.empty()) {
    const StoredNames stored = undeclared_names(*opened);
    if (!stored.empty()) opened->items = with_name_encoding(opened->items, stored, request->name_encoding);
  }

  std::uint64_t total_size = 0;
  for (const auto& item : opened->items) total_size += item.size;
  if (request->operation == "list" && request->items) {
    print_items(*opened);
    return 0;
  }
  if (request->operation == "list") {
    print_lines(opened->problems);
    std::printf("op=list format=%s items=%zu bytes=%llu seconds=%.3f\n", opened->format.c_str(),
                opened->items.size(), static_cast<unsigned long long>(total_size), open_seconds);
    return opened->problems.empty() ? 0 : 1;
  }

  const bool test = request->operation == "test";
  auto job = std::make_shared<JobControl>();
  const auto outcome = run_extract(*opened, std::nullopt, platform::path_from_utf8(test ? "." : request->destination), test,
                                   request->password, request->overwrite, job, false, request->workers);
  const double total_seconds = seconds_since(start);
  print_outcome(*request, opened->format, opened->items.size(), outcome, open_seconds, total_seconds);
  return outcome.errors.empty() && !outcome.cancelled ? 0 : 1;
}
