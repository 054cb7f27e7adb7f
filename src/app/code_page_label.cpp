#include "app/code_page_label.h"

#include <array>
#include <utility>

namespace {

// Each of name_code_pages (engine/name_encoding.h) and the message of its script.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kScripts{{
    {"CP437", "cp_english_dos"},
    {"CP850", "cp_western_dos"},
    {"CP852", "cp_central_dos"},
    {"CP866", "cp_cyrillic_dos"},
    {"CP932", "cp_japanese"},
    {"CP936", "cp_chinese_simplified"},
    {"CP949", "cp_korean"},
    {"CP950", "cp_chinese_traditional"},
    {"CP1250", "cp_central_windows"},
    {"CP1251", "cp_cyrillic_windows"},
    {"CP1252", "cp_western_windows"},
    {"ISO-8859-1", "cp_western"},
    {"ISO-8859-2", "cp_central"},
    {"ISO-8859-3", "cp_south"},
    {"ISO-8859-4", "cp_north"},
    {"ISO-8859-5", "cp_cyrillic"},
    {"ISO-8859-6", "cp_arabic"},
    {"ISO-8859-7", "cp_greek"},
    {"ISO-8859-8", "cp_hebrew"},
    {"ISO-8859-9", "cp_turkish"},
    {"ISO-8859-10", "cp_nordic"},
    {"ISO-8859-13", "cp_baltic"},
    {"ISO-8859-14", "cp_celtic"},
    {"ISO-8859-15", "cp_western_euro"},
    {"ISO-8859-16", "cp_south_eastern"},
}};

}  // namespace

std::string code_page_label(Lang lang, std::string_view code_page) {
  for (const auto& [name, script] : kScripts) {
    if (name == code_page) return std::string(code_page) + " — " + std::string(tr(lang, script));
  }
  return std::string(code_page);
}
