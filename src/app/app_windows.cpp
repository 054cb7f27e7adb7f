// Answers of the extract options, result and error windows that are not a
// step of the extraction itself.
#include "app/app.h"
#include "i18n/messages.h"

bool App::extract_form_ready() const {
  if (!extract_form) return false;
  const bool has_destination = extract_form->destination.find_first_not_of(" \t\r\n") != std::string::npos;
  const bool needs_password = archive && archive->any_encrypted;
  return has_destination && (!needs_password || !extract_form->password.empty());
}

void App::browse_extract_destination() {
  if (!extract_form || !pickers()) return;
  if (auto folder = pickers()->pick_folder(std::string(tr(settings.lang, "extract_to")))) {
    if (extract_form) extract_form->destination = folder->string();
  }
}

void App::copy_digest(std::size_t row) {
  if (!result || row >= result->digests.size() || !services_.set_clipboard) return;
  const ResultSummary::Digest& digest = result->digests[row];
  services_.set_clipboard(digest.sha256 + "  " + digest.file_name);
}

void App::close_result() { result.reset(); }

void App::close_error_notice() { error_notice.reset(); }
