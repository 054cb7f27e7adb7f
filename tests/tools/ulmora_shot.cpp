// A picture of the program in a state only a user could otherwise reach: a
// password typed, ZipCrypto chosen, the settings or About window open. Used
// by the GUI script tests; it runs the real window, App and views.
//
//   ulmora-shot --screenshot out.png [--format F] [--password P] [--repeat R]
//               [--zip-crypto] [--encrypt-names] [--split ROW] [--custom MB]
//               [--settings | --about] [--window NAME] [--size WxH]
//               [--scale S] [FILES...]
// NAME is one of the staged states in staged_windows.h; S the device pixels
// per logical pixel (2 gives a 2240 x 1480 picture of the 1120 x 740 window;
// $ULMORA_SCALE does the same).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/window_options.h"
#include "hosts/ui_scale.h"
#include "sevenzip/character_locale.h"
#include "staged_windows.h"

int main(int argc, char** argv) {
  sevenzip::use_environment_locale();
  std::filesystem::path shot;
  std::vector<std::filesystem::path> files;
  std::optional<std::string> format, password, repeat, custom, window_name;
  std::optional<std::size_t> split;
  bool zip_crypto = false, encrypt_names = false, settings = false, about = false;
  int width = 1120, height = 740;
  std::optional<float> scale;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "missing value after %s\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--screenshot") shot = value();
    else if (arg == "--format") format = value();
    else if (arg == "--password") password = value();
    else if (arg == "--repeat") repeat = value();
    else if (arg == "--split") split = std::stoul(value());
    else if (arg == "--custom") custom = value();
    else if (arg == "--zip-crypto") zip_crypto = true;
    else if (arg == "--encrypt-names") encrypt_names = true;
    else if (arg == "--settings") settings = true;
    else if (arg == "--about") about = true;
    else if (arg == "--window") window_name = value();
    else if (arg == "--size") {
      const std::string size = value();
      width = std::stoi(size);
      height = std::stoi(size.substr(size.find('x') + 1));
    }
    else if (arg == "--scale") {
      scale = hosts::parse_scale(value());
      if (!scale) {
        std::fprintf(stderr, "--scale takes a number from %g to %g\n", static_cast<double>(hosts::kMinScale),
                     static_cast<double>(hosts::kMaxScale));
        return 2;
      }
    }
    else files.emplace_back(arg);
  }
  if (shot.empty()) {
    std::fprintf(stderr, "usage: ulmora-shot --screenshot FILE [options] [FILES...]\n");
    return 2;
  }

  WindowOptions options = program_window_options(true);
  options.width = width;
  options.height = height;
  if (scale) options.scale = scale;
  auto window = MainWindow::create(options);
  if (!window) {
    std::fprintf(stderr, "Error: %s\n", window.error().c_str());
    return 1;
  }
  StartMode start = start::None{};
  if (!files.empty()) start = start::Compress{files};
  App app(desktop_services(**window), start, shot);
  // Set before the first frame, which adds the files and proposes the
  // destination for this format.
  if (format) app.compress.set_format(*format);
  if (password) app.compress.set_password(*password);
  app.compress.set_password_repeat(repeat.value_or(app.compress.password()));
  app.compress.set_zip_crypto(zip_crypto);
  app.compress.set_encrypt_file_names(encrypt_names);
  if (split) app.compress.set_split(*split);
  if (custom) app.compress.set_custom_volume(*custom);
  if (window_name && !stage_window(app, *window_name)) {
    std::fprintf(stderr, "unknown window %s; one of: %s\n", window_name->c_str(), kStagedWindows.data());
    return 2;
  }
  if (settings) app.preferences.open_window();
  if (about) app.open_about_window();
  (*window)->run(app);
  return 0;
}
