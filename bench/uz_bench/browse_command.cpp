// uz-bench browse ARCHIVE [--folder PATH] [--filter TEXT]...: what the browser
// does with a listing, timed step by step: open, build the folder tree, enter
// a folder (the largest one unless given), sort it by every column both ways,
// filter the whole archive.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/browser/browser_state.h"
#include "engine/open_archive.h"
#include "output_language.h"
#include "platform/path_text.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double ms_since(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

std::uint32_t largest_folder(const FolderTree& tree) {
  std::uint32_t largest = FolderTree::kRoot;
  for (std::uint32_t id = 0; id < tree.folder_count(); ++id) {
    if (tree.folder(id).child_count > tree.folder(largest).child_count) largest = id;
  }
  return largest;
}

std::uint32_t folder_at(const FolderTree& tree, const std::string& path) {
  for (std::uint32_t id = 0; id < tree.folder_count(); ++id) {
    if (tree.path(id) == path) return id;
  }
  return FolderTree::kRoot;
}

}  // namespace

int run_browse_command(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "browse") return -1;
  std::string archive, folder_path;
  std::vector<std::string> filters;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--folder" && i + 1 < args.size())
      folder_path = args[++i];
    else if (args[i] == "--filter" && i + 1 < args.size())
      filters.push_back(args[++i]);
    else if (archive.empty())
      archive = args[i];
    else
      return 2;
  }
  if (archive.empty()) {
    std::fputs("usage: uz-bench browse ARCHIVE [--folder PATH] [--filter TEXT]...\n", stderr);
    return 2;
  }
  if (filters.empty()) filters = {"file_0123", "mod_0042/", ".TXT", "no such name"};

  auto start = BenchClock::now();
  auto opened = open_archive(platform::path_from_utf8(archive), std::nullopt);
  if (!opened) {
    print_open_failure(opened.error(), archive);
    std::printf("op=browse error=%s\n", error_name(opened.error()).c_str());
    return 1;
  }
  std::printf("open            %9.1f ms  %zu items, listing %.1f MiB\n", ms_since(start), opened->items.size(),
              static_cast<double>(opened->items.memory_bytes()) / (1024.0 * 1024.0));

  // As the program does: the interface shares the jobs' listing.
  start = BenchClock::now();
  BrowserState browser(opened->items);
  std::printf("tree+root       %9.1f ms  %zu folders, %zu rows at the top\n", ms_since(start),
              browser.tree().folder_count(), browser.rows().size());

  const std::uint32_t folder =
      folder_path.empty() ? largest_folder(browser.tree()) : folder_at(browser.tree(), folder_path);
  start = BenchClock::now();
  browser.open_folder(folder);
  std::printf("enter %-9s %9.1f ms  %zu rows\n", browser.tree().path(folder).c_str(), ms_since(start),
              browser.rows().size());

  const struct {
    SortColumn column;
    const char* name;
  } columns[] = {{SortColumn::Size, "size"},
                 {SortColumn::Packed, "packed"},
                 {SortColumn::Modified, "modified"},
                 {SortColumn::Type, "type"},
                 {SortColumn::Name, "name"}};
  for (const auto& column : columns) {
    for (int pass = 0; pass < 2; ++pass) {
      start = BenchClock::now();
      browser.sort_by(column.column);
      std::printf("sort %-8s %-4s %9.1f ms\n", column.name, browser.sort_ascending() ? "up" : "down",
                  ms_since(start));
    }
  }
  browser.sort_by(SortColumn::Name);  // back to names, ascending
  for (const std::string& text : filters) {
    start = BenchClock::now();
    browser.set_filter(text);
    std::printf("filter %-16s %7.1f ms  %zu matches\n", ("\"" + text + "\"").c_str(), ms_since(start),
                browser.rows().size());
  }
  start = BenchClock::now();
  browser.set_filter({});
  std::printf("filter cleared  %9.1f ms  %zu rows\n", ms_since(start), browser.rows().size());
  start = BenchClock::now();
  browser.set_flat(true);
  std::printf("flat list       %9.1f ms  %zu rows\n", ms_since(start), browser.rows().size());
  return 0;
}
