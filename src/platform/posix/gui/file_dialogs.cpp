#include "platform/file_dialogs.h"

#include <gtk/gtk.h>

namespace platform {
namespace {

bool gtk_ready() {
  static const bool ready = gtk_init_check(nullptr, nullptr) == TRUE;
  return ready;
}

// Lets GTK finish closing the dialog before control returns to our window.
void drain_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// GTK patterns are case-sensitive; "*.[zZ][iI][pP]" matches any spelling.
std::string any_case_pattern(const std::string& extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') pattern += '\\';
      pattern += c;
      continue;
    }
    const char lower = static_cast<char>(c | 0x20);
    const char upper = static_cast<char>(lower - 'a' + 'A');
    pattern += '[';
    pattern += lower;
    pattern += upper;
    pattern += ']';
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, std::span<const FileFilter> filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes ownership
  }
}

std::vector<std::filesystem::path> selected_paths(GtkFileChooser* chooser) {
  std::vector<std::filesystem::path> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* node = names; node != nullptr; node = node->next) {
    auto* name = static_cast<char*>(node->data);
    if (name != nullptr) paths.emplace_back(name);
    g_free(name);
  }
  g_slist_free(names);
  return paths;
}

std::vector<std::filesystem::path> run_chooser(const std::string& title,
                                               GtkFileChooserAction action,
                                               std::span<const FileFilter> filters,
                                               bool multiple,
                                               const std::filesystem::path* suggested) {
  if (!gtk_ready()) return {};
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), nullptr, action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, filters);
  if (suggested != nullptr) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (suggested->has_parent_path()) {
      gtk_file_chooser_set_current_folder(chooser, suggested->parent_path().c_str());
    }
    if (suggested->has_filename()) {
      gtk_file_chooser_set_current_name(chooser, suggested->filename().c_str());
    }
  }
  std::vector<std::filesystem::path> paths;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    paths = selected_paths(chooser);
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
  g_object_unref(dialog);
  drain_gtk_events();
  return paths;
}

}  // namespace

std::vector<std::filesystem::path> choose_files(const std::string& title,
                                                std::span<const FileFilter> filters,
                                                bool multiple) {
  return run_chooser(title, GTK_FILE_CHOOSER_ACTION_OPEN, filters, multiple, nullptr);
}

std::vector<std::filesystem::path> choose_folders(const std::string& title, bool multiple) {
  return run_chooser(title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, {}, multiple, nullptr);
}

std::optional<std::filesystem::path> choose_save_path(const std::string& title,
                                                      std::span<const FileFilter> filters,
                                                      const std::filesystem::path& suggested) {
  auto paths = run_chooser(title, GTK_FILE_CHOOSER_ACTION_SAVE, filters, false, &suggested);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

}  // namespace platform
