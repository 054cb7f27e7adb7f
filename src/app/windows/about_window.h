#pragma once
// The program's name, version and license, the engine library in use and its
// license, and the notices of the libraries built into the program.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/engine_status.h"
#include "app/windows/modal_window.h"

// Where the full license texts were installed: the Windows packages put them
// in "licenses" beside the program, the .deb in its documentation folder.
struct LicenseTexts {
  std::filesystem::path path;
  bool folder = false;
};

// The first of these that exists: `program`'s folder/licenses, then
// `program`'s ../share/doc/ulmora-zip/copyright, then
// /usr/share/doc/ulmora-zip/copyright.
std::optional<LicenseTexts> find_license_texts(const std::filesystem::path& program);

// The license lines About shows, as plain text for the clipboard.
std::string license_notices(Lang lang, const std::optional<LicenseTexts>& texts);

class AboutWindow final : public ModalWindow {
 public:
  struct Actions {
    std::function<void(const std::string&)> copy;
    std::function<void(const std::filesystem::path&)> open_file;
    std::function<void(const std::filesystem::path&)> open_folder;
  };
  AboutWindow(const EngineStatus& engine, Actions actions, std::optional<LicenseTexts> texts)
      : engine_(engine), actions_(std::move(actions)), texts_(std::move(texts)) {}

  std::string_view name() const override { return "about"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  // Copy and Open keep the window; OK closes it.
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

 private:
  const EngineStatus& engine_;
  Actions actions_;
  std::optional<LicenseTexts> texts_;
  Lang lang_ = Lang::En;  // of the last frame, for the copied text
};
