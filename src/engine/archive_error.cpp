#include "engine/archive_error.h"

#include <cstdio>

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

struct Namer {
  std::string operator()(const archive_error::NeedPassword&) const { return "NeedPassword"; }
  std::string operator()(const archive_error::WrongPassword&) const { return "WrongPassword"; }
  std::string operator()(const archive_error::NotArchive& e) const {
    return e.reason.empty() ? "NotArchive" : "NotArchive(" + quoted(e.reason) + ")";
  }
  std::string operator()(const archive_error::Io& e) const { return "Io(" + quoted(e.text) + ")"; }
  std::string operator()(const archive_error::Engine& e) const { return "Engine(" + quoted(e.text) + ")"; }
};

}  // namespace

std::string to_text(const ArchiveError& error) { return std::visit(Namer{}, error); }

std::string operation_result_message(std::int32_t code) {
  switch (code) {
    case 1: return "método não suportado";
    case 2: return "erro nos dados";
    case 3: return "erro de CRC";
    case 4: return "dados indisponíveis";
    case 5: return "fim inesperado dos dados";
    case 6: return "há dados depois do fim";
    case 7: return "não é um arquivo compactado";
    case 8: return "erro nos cabeçalhos";
    case 9: return "senha errada";
    default: return "erro";
  }
}

std::string hresult_text(sevenzip::HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}
