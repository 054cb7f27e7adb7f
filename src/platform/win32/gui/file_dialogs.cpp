// The common item dialogs (IFileOpenDialog, IFileSaveDialog): the system's
// own file and folder pickers.
#include "platform/file_dialogs.h"

#include "platform/win32/win32_text.h"

#include <shobjidl.h>

namespace platform {
namespace {

using win32::narrow;
using win32::widen;

template <class T>
struct Released {
  T* object = nullptr;
  ~Released() {
    if (object) object->Release();
  }
  T* operator->() const { return object; }
};

// COM for the calling thread while a dialog is up.
struct ComScope {
  bool ready = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  ~ComScope() {
    if (ready) CoUninitialize();
  }
};

struct FilterSpecs {
  std::vector<std::wstring> names;
  std::vector<std::wstring> patterns;
  std::vector<COMDLG_FILTERSPEC> specs;
};

FilterSpecs filter_specs(std::span<const FileFilter> filters) {
  FilterSpecs out;
  for (const auto& filter : filters) {
    std::wstring pattern;
    for (const auto& extension : filter.extensions) {
      if (!pattern.empty()) pattern += L";";
      pattern += extension == "*" ? L"*.*" : L"*." + widen(extension);
    }
    out.names.push_back(widen(filter.name));
    out.patterns.push_back(pattern.empty() ? L"*.*" : pattern);
  }
  for (std::size_t i = 0; i < out.names.size(); ++i) {
    out.specs.push_back({out.names[i].c_str(), out.patterns[i].c_str()});
  }
  return out;
}

std::optional<std::filesystem::path> path_of(IShellItem* item) {
  wchar_t* text = nullptr;
  if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &text)) || !text) return std::nullopt;
  std::filesystem::path path(text);
  CoTaskMemFree(text);
  return path;
}

std::vector<std::filesystem::path> run_open_dialog(const std::string& title, std::span<const FileFilter> filters,
                                                   bool multiple, bool folders) {
  ComScope com;
  std::vector<std::filesystem::path> chosen;
  Released<IFileOpenDialog> dialog;
  if (!com.ready || FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&dialog.object)))) {
    return chosen;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
  if (folders) options |= FOS_PICKFOLDERS;
  else options |= FOS_FILEMUSTEXIST;
  if (multiple) options |= FOS_ALLOWMULTISELECT;
  dialog->SetOptions(options);
  dialog->SetTitle(widen(title).c_str());
  const FilterSpecs specs = filter_specs(filters);
  if (!folders && !specs.specs.empty()) dialog->SetFileTypes(static_cast<UINT>(specs.specs.size()), specs.specs.data());
  if (FAILED(dialog->Show(GetActiveWindow()))) return chosen;  // cancelled

  Released<IShellItemArray> items;
  if (FAILED(dialog->GetResults(&items.object))) return chosen;
  DWORD count = 0;
  items->GetCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    Released<IShellItem> item;
    if (SUCCEEDED(items->GetItemAt(i, &item.object))) {
      if (auto path = path_of(item.object)) chosen.push_back(std::move(*path));
    }
  }
  return chosen;
}

}  // namespace

std::vector<std::filesystem::path> choose_files(const std::string& title, std::span<const FileFilter> filters,
                                                bool multiple) {
  return run_open_dialog(title, filters, multiple, false);
}

std::vector<std::filesystem::path> choose_folders(const std::string& title, bool multiple) {
  return run_open_dialog(title, {}, multiple, true);
}

std::optional<std::filesystem::path> choose_save_path(const std::string& title, std::span<const FileFilter> filters,
                                                      const std::filesystem::path& suggested) {
  ComScope com;
  Released<IFileSaveDialog> dialog;
  if (!com.ready || FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&dialog.object)))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
  dialog->SetTitle(widen(title).c_str());
  const FilterSpecs specs = filter_specs(filters);
  if (!specs.specs.empty()) dialog->SetFileTypes(static_cast<UINT>(specs.specs.size()), specs.specs.data());
  dialog->SetFileName(suggested.filename().c_str());
  Released<IShellItem> folder;
  if (!suggested.parent_path().empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(suggested.parent_path().c_str(), nullptr, IID_PPV_ARGS(&folder.object)))) {
    dialog->SetFolder(folder.object);
  }
  if (FAILED(dialog->Show(GetActiveWindow()))) return std::nullopt;
  Released<IShellItem> item;
  if (FAILED(dialog->GetResult(&item.object))) return std::nullopt;
  return path_of(item.object);
}

}  // namespace platform
