// One place that maps each kind of window to the code that draws it.
#include "app/windows/windows.h"

#include "app/app.h"

void draw_window(App& app, WindowKind kind) {
  switch (kind) {
    case WindowKind::Progress: draw_progress_window(app); break;
    case WindowKind::ExtractOptions: draw_extract_options_window(app); break;
    case WindowKind::Warning: draw_warning_window(app); break;
    case WindowKind::Overwrite: draw_overwrite_window(app); break;
    case WindowKind::Password: draw_password_prompt(app); break;
    case WindowKind::Result: draw_result_window(app); break;
    case WindowKind::ErrorNotice: draw_error_notice(app); break;
    case WindowKind::About: draw_about_window(app); break;
    case WindowKind::Settings: draw_settings_window(app); break;
  }
}
