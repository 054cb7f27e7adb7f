// About: the program, the engine in use, the credits and the licenses.
#include <imgui.h>

#include <array>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/windows/about_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/format.h"
#include "i18n/messages.h"
#include "platform/path_text.h"
#include "version.h"

namespace {

#if defined(__x86_64__)
constexpr const char* kArchitecture = "x64";
#elif defined(__aarch64__)
constexpr const char* kArchitecture = "arm64";
#elif defined(__i386__)
constexpr const char* kArchitecture = "x86";
#else
constexpr const char* kArchitecture = "";
#endif

// What this build links: Dear ImGui, nlohmann-json and stb are built in on
// both systems; the rest differs (the Windows program has the system's own
// window, fonts, pickers and SHA-256, and the MinGW-w64 runtime linked in).
struct Notice {
  std::string_view library;
  std::string_view license;  // a message key
  std::string_view holders;
};

constexpr std::array kNotices = {
    Notice{"Dear ImGui", "license_mit", "© 2014-2021 Omar Cornut"},
    Notice{"nlohmann/json", "license_mit", "© 2013-2022 Niels Lohmann"},
    Notice{"stb_image_write", "license_public_domain", "Sean Barrett"},
#ifdef _WIN32
    Notice{"MinGW-w64 runtime", "license_zpl", "the mingw-w64 project"},
    Notice{"GCC runtime (libstdc++, libgcc)", "license_gcc_runtime", "Free Software Foundation"},
#else
    Notice{"GLFW", "license_zlib", "© 2002-2006 Marcus Geelnard, © 2006-2019 Camilla Löwy"},
    Notice{"OpenSSL (libcrypto)", "license_apache", "The OpenSSL Project Authors"},
    Notice{"Fontconfig", "license_mit_style", "Keith Packard, Red Hat and others"},
    Notice{"GTK 3, GLib", "license_lgpl", "the GTK and GLib developers"},
#endif
};

std::string notice_line(Lang lang, const Notice& notice) {
  return std::string(notice.library) + ": " + std::string(tr(lang, notice.license)) + " · " +
         std::string(notice.holders);
}

std::string texts_line(Lang lang, const LicenseTexts& texts) {
  return fill_placeholder(tr(lang, "about_texts_at"), "{path}", platform::path_to_utf8(texts.path));
}

// "(7-Zip 26.02 (x64)) · 2024-05-31", from what the loaded engine reports.
std::string engine_line(const EngineStatus& engine) {
  if (!engine.loaded) return {};
  std::string line = "(7-Zip";
  if (!engine.version.empty()) line += " " + engine.version;
  if (*kArchitecture != '\0') line += std::string(" (") + kArchitecture + ")";
  line += ")";
  if (!engine.library_date.empty()) line += " · " + engine.library_date;
  return line;
}

bool exists(const std::filesystem::path& path, bool folder) {
  std::error_code error;
  return folder ? std::filesystem::is_directory(path, error) : std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<LicenseTexts> find_license_texts(const std::filesystem::path& program) {
  std::vector<LicenseTexts> candidates;
  if (!program.empty()) {
    const std::filesystem::path folder = program.parent_path();
    candidates.push_back({folder / "licenses", true});
    candidates.push_back({folder.parent_path() / "share" / "doc" / "ulmora-zip" / "copyright", false});
  }
  candidates.push_back({std::filesystem::path("/usr/share/doc/ulmora-zip/copyright"), false});
  for (const LicenseTexts& texts : candidates) {
    if (exists(texts.path, texts.folder)) return texts;
  }
  return std::nullopt;
}

std::string license_notices(Lang lang, const std::optional<LicenseTexts>& texts) {
  std::string text = "Ulmora Zip " ULMORA_VERSION "\n";
  for (std::string_view key : {"about_license", "about_engine", "about_engine_license", "about_libraries"}) {
    text += std::string(tr(lang, key)) + "\n";
  }
  for (const Notice& notice : kNotices) text += "- " + notice_line(lang, notice) + "\n";
  if (texts) text += texts_line(lang, *texts) + "\n";
  return text;
}

std::optional<WindowAnswer> AboutWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  lang_ = lang;
  const Palette colours = palette(look.dark);
  const float content = 560.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;
  begin_modal("about", tr(lang, "about_title"), content);

  const ImVec2 logo_at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(76.0f, 76.0f));
  draw_logo(ImGui::GetWindowDrawList(), logo_at, 76.0f);
  ImGui::SameLine(0.0f, 14.0f);
  ImGui::BeginGroup();
  text_bold("Ulmora Zip " ULMORA_VERSION, 26.0f, colours.text);
  if (const std::string engine = engine_line(engine_); !engine.empty()) text_coloured(engine, colours.muted);
  ImGui::TextUnformatted(std::string(tr(lang, "about_text")).c_str());
  ImGui::EndGroup();

  space(6.0f);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(std::string(tr(lang, "about_mods")).c_str());
  ImGui::TextUnformatted(std::string(tr(lang, "about_engine")).c_str());
  if (const auto license = tr(lang, "about_license"); !license.empty()) text_coloured(license, colours.muted);
  if (engine_.loaded) {
    ImGui::TextUnformatted((std::string(tr(lang, "about_dll")) + ": " + platform::path_to_utf8(engine_.library_path) + " · " +
                            tr_n(lang, "formats_n", engine_.format_count))
                               .c_str());
  }
  ImGui::PopTextWrapPos();

  // The licenses scroll inside their own box, so the window fits the
  // smallest window whatever the language.
  space(6.0f);
  text_bold(tr(lang, "about_notices"), 16.0f, colours.text);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, colours.background);
  ImGui::BeginChild("notices", ImVec2(content, 170.0f), true);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(std::string(tr(lang, "about_engine_license")).c_str());
  space(4.0f);
  ImGui::TextUnformatted(std::string(tr(lang, "about_libraries")).c_str());
  for (const Notice& notice : kNotices) {
    ImGui::Bullet();
    text_coloured(notice_line(lang, notice), colours.muted, true);
  }
  ImGui::PopTextWrapPos();
  ImGui::EndChild();
  ImGui::PopStyleColor();
  if (texts_) text_coloured(texts_line(lang, *texts_), colours.muted, true);

  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "ok")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "copy")).c_str())) answer = WindowAnswer{WindowChoice::CopyAll};
  if (texts_) {
    ImGui::SameLine();
    if (ImGui::Button(std::string(tr(lang, "about_open_texts")).c_str())) answer = WindowAnswer{WindowChoice::OpenFolder};
  }
  end_modal();
  return answer;
}

ModalWindow::Reply AboutWindow::answer(WindowAnswer answer, Clock::time_point) {
  switch (answer.choice) {
    case WindowChoice::Ok:
    case WindowChoice::Cancel:
      return close();
    case WindowChoice::CopyAll:
      if (actions_.copy) actions_.copy(license_notices(lang_, texts_));
      return stay();
    case WindowChoice::OpenFolder:
      if (texts_ && texts_->folder && actions_.open_folder) actions_.open_folder(texts_->path);
      if (texts_ && !texts_->folder && actions_.open_file) actions_.open_file(texts_->path);
      return stay();
    default:
      return stay();
  }
}
