// One place that maps each kind of window to the code that draws it.
#include "app/windows/windows.h"

#include <imgui.h>

#include <string>

#include "app/app.h"
#include "app/ui.h"

std::optional<WindowAnswer> ok_cancel_buttons(std::string_view ok_label, std::string_view cancel_label) {
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(ok_label).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(cancel_label).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  return answer;
}

std::optional<WindowAnswer> draw_window(App& app, WindowKind kind) {
  switch (kind) {
    case WindowKind::Progress: return draw_progress_window(app);
    case WindowKind::ExtractOptions: return draw_extract_options_window(app);
    case WindowKind::Warning: return draw_warning_window(app);
    case WindowKind::Overwrite: return draw_overwrite_window(app);
    case WindowKind::Password: return draw_password_prompt(app);
    case WindowKind::Result: return draw_result_window(app);
    case WindowKind::ErrorNotice: return draw_error_notice(app);
    case WindowKind::Properties: return draw_properties_window(app);
    case WindowKind::ConfirmDelete: return draw_confirm_delete_window(app);
    case WindowKind::NameEntry: return draw_name_entry_window(app);
    case WindowKind::PutBack: return draw_put_back_window(app);
    case WindowKind::About: return draw_about_window(app);
    case WindowKind::Settings: return draw_settings_window(app);
    case WindowKind::CompressExists: return draw_compress_exists_window(app);
    case WindowKind::CloseQuestion: return draw_close_question_window(app);
  }
  return std::nullopt;
}
