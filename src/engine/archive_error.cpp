#include "engine/archive_error.h"

#include <cstdio>

#include "engine/error_text.h"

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

std::string pt(const EngineError& error) { return describe(error, Lang::Pt); }

}  // namespace

std::string to_text(const ArchiveError& error) {
  if (error.code == EngineErrc::need_password) return "NeedPassword";
  if (error.code == EngineErrc::wrong_password) return "WrongPassword";
  if (error.code == EngineErrc::not_archive) {
    return error.causes.empty() ? "NotArchive" : "NotArchive(" + quoted(pt(error.causes.front())) + ")";
  }
  if (error.code == EngineErrc::cannot_open) return "Io(" + quoted(error.system_text) + ")";
  if (error.code == EngineErrc::volume_missing) return "Io(" + quoted(pt(error)) + ")";
  if (error.code == EngineErrc::engine_unavailable) return "Engine(" + quoted(error.system_text) + ")";
  return "Engine(" + quoted(pt(error)) + ")";
}

EngineErrc operation_result_code(std::int32_t code) {
  switch (code) {
    case 1: return EngineErrc::unsupported_method;
    case 2: return EngineErrc::data_error;
    case 3: return EngineErrc::crc_error;
    case 4: return EngineErrc::data_unavailable;
    case 5: return EngineErrc::unexpected_end;
    case 6: return EngineErrc::data_after_end;
    case 7: return EngineErrc::not_archive;
    case 8: return EngineErrc::headers_error;
    case 9: return EngineErrc::wrong_password;
    default: return EngineErrc::unknown_error;
  }
}

std::string hresult_text(sevenzip::HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}
