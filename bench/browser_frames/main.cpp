// The archive browser with a large listing in a real window: the time of a
// frame while the table scrolls, and the time of a filter rebuild.
//
//   xvfb-run -a build/uz-browser-bench [items] [frames]
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/window_options.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double ms(BenchClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A listing shaped like a big source tree: folders, files, a few programs,
// climbing paths, encrypted items and non-ASCII names.
OpenArchive synthetic_archive(std::size_t count) {
  OpenArchive open;
  open.path = "/bench/huge-project.7z";
  open.format = "7z";
  std::vector<ItemFields> items;
  items.reserve(count);
  std::uint64_t seed = 88172645463325252ull;
  char name[160];
  for (std::size_t i = 0; i < count; ++i) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    ItemFields item;
    item.index = static_cast<std::uint32_t>(i);
    const std::size_t module = i / 50;
    if (i % 50 == 0) {
      std::snprintf(name, sizeof name, "project/module_%04zu", module);
      item.is_dir = true;
    } else if (i % 1009 == 0) {
      std::snprintf(name, sizeof name, "../escape_%06zu.txt", i);
    } else if (i % 97 == 0) {
      std::snprintf(name, sizeof name, "project/module_%04zu/bin/tool_%06zu.exe", module, i);
    } else if (i % 31 == 0) {
      std::snprintf(name, sizeof name, "project/module_%04zu/docs/relatório_ÁRVORE_%06zu.pdf", module, i);
    } else {
      std::snprintf(name, sizeof name, "project/module_%04zu/src/component/file_%06zu.cpp", module, i);
    }
    item.path = name;
    if (!item.is_dir) {
      item.size = seed % 5'000'000;
      item.packed_size = i % 7 == 0 ? 0 : item.size / 3;
    }
    item.modified = 133'500'000'000'000'000ull + (seed % 10'000'000'000'000ull);
    item.encrypted = i % 13 == 0;
    open.any_encrypted = open.any_encrypted || item.encrypted;
    items.push_back(std::move(item));
  }
  open.browser = BrowserState(Listing(items));
  return open;
}

ImGuiWindow* table_window() {
  for (ImGuiWindow* window : GImGui->Windows) {
    if (std::strncmp(window->Name, "central/items_", 14) == 0) return window;
  }
  return nullptr;
}

// Draws the App, scrolling the table by `step` pixels a frame, and records
// the time between the starts of two frames (layout, rendering and buffer swap).
class ScrollingFrames final : public FrameClient {
 public:
  ScrollingFrames(App& app, MainWindow& window, int frames) : app_(app), window_(window), frames_(frames) {}

  void frame() override {
    const auto now = BenchClock::now();
    const std::clock_t cpu = std::clock();
    if (count_ > kWarmUp) {
      intervals_.push_back(now - last_);
      cpu_.push_back(std::chrono::duration_cast<BenchClock::duration>(
          std::chrono::duration<double>(static_cast<double>(cpu - last_cpu_) / CLOCKS_PER_SEC)));
    }
    last_ = now;
    last_cpu_ = cpu;
    if (ImGuiWindow* table = table_window(); table && count_ >= kWarmUp) {
      float y = table->Scroll.y + kStep;
      if (y > table->ScrollMax.y) y = 0.0f;
      ImGui::SetScrollY(table, y);
    }
    const auto layout_start = BenchClock::now();
    app_.frame();
    if (count_ >= kWarmUp) layouts_.push_back(BenchClock::now() - layout_start);
    window_.redraw_after(std::chrono::milliseconds(0));
    if (++count_ >= kWarmUp + frames_ + 1) window_.close();
  }

  static void report(const char* what, std::vector<BenchClock::duration> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    double total = 0;
    for (auto t : times) total += ms(t);
    std::printf("%-26s mean %.3f ms  median %.3f ms  p95 %.3f ms  max %.3f ms  (%zu frames)\n", what,
                total / static_cast<double>(times.size()), ms(times[times.size() / 2]),
                ms(times[times.size() * 95 / 100]), ms(times.back()), times.size());
  }

  std::vector<BenchClock::duration> intervals_;
  std::vector<BenchClock::duration> layouts_;
  // Processor time of the whole process (the software renderer's threads
  // included) per frame: what a frame costs when the machine is shared.
  std::vector<BenchClock::duration> cpu_;

 private:
  static constexpr int kWarmUp = 30;
  static constexpr float kStep = 26.0f * 7.0f;  // seven rows a frame
  App& app_;
  MainWindow& window_;
  int frames_;
  int count_ = 0;
  BenchClock::time_point last_;
  std::clock_t last_cpu_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200'000;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;

  // A fixed 1120 x 740 window at scale 1, no vsync.
  WindowOptions options = program_window_options(true);
  options.title = "Ulmora Zip browser benchmark";
  auto window = MainWindow::create(options);
  if (!window) {
    std::fprintf(stderr, "Error: %s\n", window.error().c_str());
    return 1;
  }
  // Settings go to a scratch folder, not the user's.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("uz-browser-bench-" + std::to_string(std::random_device{}()));
  AppServices services = desktop_services(**window);
  services.settings_file = scratch / "settings.json";
  App app(std::move(services), start::None{}, std::nullopt);
  app.settings.lang = Lang::En;

  const auto build_start = BenchClock::now();
  app.archive = synthetic_archive(count);
  app.screen = Screen::Browser;
  std::printf("listing: %zu items built in %.1f ms\n", count, ms(BenchClock::now() - build_start));

  ScrollingFrames client(app, **window, frames);
  (*window)->run(client);
  ScrollingFrames::report("frame (wall clock)", client.intervals_);
  ScrollingFrames::report("frame (processor time)", client.cpu_);
  ScrollingFrames::report("App::frame (layout)", client.layouts_);

  // Filter rebuilds, as typing causes them.
  for (const char* text : {"f", "fi", "file_1", "FILE_12345", "relatório_árvore", "module_0042/", "zzz", ""}) {
    const auto start = BenchClock::now();
    const std::clock_t cpu = std::clock();
    app.archive->browser.set_filter(text);
    const double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("filter %-20s %8.2f ms (processor %6.2f ms)  %zu items shown\n",
                ("\"" + std::string(text) + "\"").c_str(), ms(BenchClock::now() - start), cpu_ms,
                app.archive->browser.rows().size());
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return 0;
}
