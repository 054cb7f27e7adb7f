#include "app/app.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/fonts.h"
#include "app/modal.h"
#include "app/preferences/cores_setting.h"
#include "app/theme.h"
#include "app/views/views.h"
#include "engine/jobs.h"

namespace {

constexpr float kHeaderHeight = 56.0f;
constexpr float kStatusHeight = 30.0f;

std::uint32_t processor_count() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// A full-width panel at a fixed place, below every window.
bool begin_panel(const char* id, ImVec2 pos, ImVec2 size, ImU32 fill, ImVec2 padding) {
  ImGui::SetNextWindowPos(pos);
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  const bool open = ImGui::Begin(id, nullptr,
                                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  return open;
}

// The line between a bar and the screen, across the whole window.
void draw_edge(float y, float width, ImU32 colour) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->PushClipRectFullScreen();
  const float left = ImGui::GetMainViewport()->Pos.x;
  list->AddLine(ImVec2(left, y + 0.5f), ImVec2(left + width, y + 0.5f), colour);
  list->PopClipRect();
}

}  // namespace

App::App(AppServices services, StartMode start, std::optional<std::filesystem::path> screenshot_target)
    : extract_flow(modals, archive, extract_hooks()),
      edit(modals, archive, archives, edit_hooks()),
      compress_flow(compress, modals, edit, compress_hooks()),
      preferences(settings, services.settings_file, compress, modals, logical_processors, preference_hooks(services)),
      services_(std::move(services)) {
  settings = load_settings(services_.settings_file);
  for (const auto& entry : settings.history) want_glyphs(entry);
  // Until the user picks a theme, follow the desktop's.
  if (!settings_file_holds_theme(services_.settings_file) && services_.desktop_prefers_dark) {
    if (const std::optional<bool> dark = services_.desktop_prefers_dark()) settings.dark = *dark;
  }
  if (services_.install_fonts_and_theme) services_.install_fonts_and_theme(settings.dark);
  channel = std::make_shared<JobChannel>(services_.host ? services_.host->redraw_waker()
                                                        : std::function<void()>{});
  load_engine_status();

  logical_processors = processor_count();
  compress.start_with(settings.format, static_cast<std::size_t>(std::min<std::uint64_t>(settings.preset, 2)),
                      settings.verify, cores_to_use(settings.threads, logical_processors));

  pending_start_ = std::move(start);
  if (screenshot_target) screenshot.emplace(std::move(*screenshot_target));
  screen = Screen::Home;
}

App::~App() {
  // A job still running is cancelled and waited for, so it never works on
  // after its files and the engine are gone; one stuck in a read is left to
  // end on its own and finds the channel closed.
  if (running) running->control->request_cancel();
  if (background) background->control->request_cancel();
  // The windows' actions point into this App.
  modals = ModalStack{};
  if (channel) channel->close();
  wait_for_workers(std::chrono::seconds(10));
}

void App::frame() {
  const auto now = Clock::now();
  apply_start_mode();
  drain_job_events();
  show_desktop_failures();
  drag_out.poll();
  start_next_extract_here();
  if (services_.host) {
    drag_hovering = services_.host->files_hovering();
    handle_drop(services_.host->take_dropped_paths());
  }
  schedule_estimate(now);
  opened_copies.check(now, busy());
  handle_keys(now);
  draw();
  update_progress(now);
  if (running && services_.host) {
    // The bar sweeps until the first bytes are done; the figures change slower.
    const bool sweeping = running->control->completed.load() == 0 && !running->paused();
    services_.host->redraw_after(std::chrono::milliseconds(sweeping ? 33 : 100));
  }
  draw_windows();
  end_keys();
  settle_windows();
  handle_screenshot();
  // Text fields blink their caret; nothing else needs time to pass.
  if (services_.host && ImGui::GetIO().WantTextInput) {
    services_.host->redraw_after(std::chrono::milliseconds(530));
  }
}

void App::draw() {
  const Palette colours = palette(settings.dark);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 origin = viewport->Pos;
  const ImVec2 size = viewport->Size;

  if (begin_panel("top", origin, ImVec2(size.x, kHeaderHeight), colours.background,
                  ImVec2(16.0f, (kHeaderHeight - 38.0f) * 0.5f))) {
    act_on(draw_header_bar(header_bar_shown()));
  }
  draw_edge(origin.y + kHeaderHeight - 1.0f, size.x, colours.border);
  ImGui::End();

  const float status_top = origin.y + size.y - kStatusHeight;
  if (begin_panel("status", ImVec2(origin.x, status_top), ImVec2(size.x, kStatusHeight),
                  colours.background, ImVec2(16.0f, (kStatusHeight - ImGui::GetFontSize()) * 0.5f))) {
    draw_status_bar(engine, logical_processors, look());
  }
  draw_edge(status_top, size.x, colours.border);
  ImGui::End();

  const float central_height = std::max(size.y - kHeaderHeight - kStatusHeight, 0.0f);
  if (begin_panel("central", ImVec2(origin.x, origin.y + kHeaderHeight), ImVec2(size.x, central_height),
                  colours.background, ImVec2(24.0f, 16.0f))) {
    if (screen == Screen::Browser && !archive) screen = Screen::Home;
    switch (screen) {
      case Screen::Home:
        act_on(draw_home_view(settings));
        break;
      case Screen::Compress:
        act_on(draw_compress_view(compress, compress_screen_shown()));
        break;
      case Screen::Browser:
        draw_browser_screen();
        break;
    }
  }
  ImGui::End();

  if (busy()) draw_veil();
  if (drag_hovering) draw_drop_overlay(look());
}

void App::draw_windows() {
  modals.draw(ModalLook{settings.lang, settings.dark}, Clock::now());
}

void App::handle_screenshot() {
  if (!screenshot || !services_.host) return;
  WindowHost& host = *services_.host;
  host.redraw_after(std::chrono::milliseconds(0));
  if (screenshot->count_frame()) {
    host.request_capture([this](CapturedImage image) {
      if (screenshot) screenshot->deliver(std::move(image));
      if (services_.host) services_.host->redraw_after(std::chrono::milliseconds(0));
    });
  }
  if (screenshot->write_if_ready()) host.close();
}


void App::apply_start_mode() {
  if (!pending_start_) return;
  StartMode start = std::move(*pending_start_);
  pending_start_.reset();
  if (auto* compress_start = std::get_if<start::Compress>(&start)) {
    add_inputs(compress_start->paths);
  } else if (auto* open = std::get_if<start::Open>(&start)) {
    start_open_job(open->path, OpenFollowUp::Browse, std::nullopt);
  } else if (auto* here = std::get_if<start::ExtractHere>(&start)) {
    queued_extract_here_.assign(here->then.begin(), here->then.end());
    extract_flow.extract_here(here->path);
  }
}

// The next queued archive starts once the one before it is done and its
// windows (the result, a question) are closed.
void App::start_next_extract_here() {
  if (queued_extract_here_.empty() || pending_start_ || running || busy()) return;
  auto path = std::move(queued_extract_here_.front());
  queued_extract_here_.pop_front();
  extract_flow.extract_here(path);
}
