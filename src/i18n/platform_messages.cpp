// Texts that differ on Windows: the engine library is 7z.dll there, and the
// right-click menu is Explorer's. They take the place of the main table's rows.
#include "i18n/message_table.h"

#include <array>

namespace {

#ifdef _WIN32
// clang-format off
constexpr std::array kRows = {
  MessageRow{"engine_ok",
    "Motor: 7-Zip {v} (7z.dll) · {n} formatos",
    "Engine: 7-Zip {v} (7z.dll) · {n} formats",
    "Motor: 7-Zip {v} (7z.dll) · {n} formatos"},
  MessageRow{"engine_missing",
    "7z.dll não encontrado. Coloque o 7z.dll do 7-Zip x64 junto do Ulmora Zip.",
    "7z.dll not found. Put the 7-Zip x64 7z.dll next to Ulmora Zip.",
    "No se encontró 7z.dll. Coloca el 7z.dll de 7-Zip x64 junto a Ulmora Zip."},
  MessageRow{"context_menu",
    "Menu do botão direito do Windows",
    "Windows right-click menu",
    "Menú del botón derecho de Windows"},
  MessageRow{"context_menu_d",
    "Mostra \"Ulmora Zip\" ao clicar com o botão direito em arquivos e pastas (no Windows 11, em \"Mostrar mais opções\") e põe o Ulmora Zip em \"Abrir com\" nos arquivos compactados.",
    "Shows \"Ulmora Zip\" when right-clicking files and folders (on Windows 11, under \"Show more options\") and adds Ulmora Zip to \"Open with\" for archives.",
    "Muestra \"Ulmora Zip\" al hacer clic con el botón derecho en archivos y carpetas (en Windows 11, en \"Mostrar más opciones\") y añade Ulmora Zip a \"Abrir con\" en los archivos comprimidos."},
  MessageRow{"about_dll",
    "7z.dll em uso",
    "7z.dll in use",
    "7z.dll en uso"},
};
// clang-format on
#endif

}  // namespace

std::span<const MessageRow> platform_message_table() {
#ifdef _WIN32
  return kRows;
#else
  return {};
#endif
}
