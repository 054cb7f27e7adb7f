// What a drag out of the browser needs of the rest of the program.
#include "app/app.h"
#include "app/result_lines.h"

DragOut::Hooks App::drag_hooks() {
  DragOut::Hooks hooks;
  hooks.begin = [this](std::string save_name,
                       platform::FileDragHandlers handlers) -> std::unique_ptr<platform::FileDrag> {
    if (!services_.start_file_drag) return nullptr;
    return services_.start_file_drag(std::move(save_name), std::move(handlers));
  };
  hooks.files_at_drop = [this] { return services_.files_at_drop; };
  hooks.waker = [this] { return services_.host ? services_.host->redraw_waker() : std::function<void()>{}; };
  hooks.ask_password = [this] {
    if (!archive) return;
    ask_password(archive->path, archive->password_wrong, [this](std::string password) {
      if (archive) archive->password = std::move(password);
    });
  };
  hooks.idle = [this] { return !busy(); };
  hooks.tell = [this](std::string_view key, std::string detail) {
    show_error(std::string(tr(settings.lang, key)) + "\n" + detail);
  };
  hooks.show_problems = [this](const ExtractOutcome& outcome) {
    show_result(summarize_extraction(outcome, settings.lang));
  };
  return hooks;
}
