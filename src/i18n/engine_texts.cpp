#include "i18n/engine_texts.h"

#include <array>
#include <cctype>

namespace {

struct Phrase {
  std::string_view pt, en, es;
};

// Longer phrases first, so that one holding another is replaced whole.
constexpr std::array kPhrases{
    // Writing archives: refused edits and inputs left out.
    Phrase{"o 7-Zip não consegue regravar um zip cuja senha tem caracteres fora do ASCII; extraia os arquivos e "
           "comprima-os de novo",
           "7-Zip cannot rewrite a zip whose password has characters outside ASCII; extract the files and compress "
           "them again",
           "7-Zip no puede reescribir un zip cuya contraseña tiene caracteres fuera de ASCII; extraiga los archivos "
           "y vuelva a comprimirlos"},
    Phrase{"o 7-Zip não consegue renomear itens cifrados deste zip sem estragá-los",
           "7-Zip cannot rename this zip's encrypted items without breaking them",
           "7-Zip no puede renombrar los elementos cifrados de este zip sin estropearlos"},
    Phrase{"o arquivo não foi alterado. Extraia e comprima de novo.",
           "the archive was not changed. Extract and compress again.",
           "el archivo no se modificó. Extraiga y comprima de nuevo."},
    Phrase{"ignorado: é o próprio arquivo que está sendo gravado", "skipped: it is the archive being written",
           "omitido: es el propio archivo que se está escribiendo"},
    Phrase{"ignorado: trocado por outro arquivo depois de listado", "skipped: swapped for another file after it was listed",
           "omitido: sustituido por otro archivo después de listarlo"},
    Phrase{"nada a comprimir", "nothing to compress", "nada que comprimir"},
    Phrase{"nada a adicionar", "nothing to add", "nada que añadir"},
    Phrase{"outro item desta extração tem este nome com outras maiúsculas ou minúsculas; gravado como",
           "another item of this extraction has this name in other upper or lower case; written as",
           "otro elemento de esta extracción tiene este nombre con otras mayúsculas o minúsculas; escrito como"},
    Phrase{"outro item desta extração já foi gravado com este nome; gravado como",
           "another item of this extraction was already written under this name; written as",
           "otro elemento de esta extracción ya se escribió con este nombre; escrito como"},
    Phrase{"outro arquivo apareceu com este nome durante a extração; gravado como",
           "another file appeared under this name during the extraction; written as",
           "otro archivo apareció con este nombre durante la extracción; escrito como"},
    Phrase{"é o próprio arquivo compactado lido nesta extração; gravado como",
           "is the archive this extraction reads; written as",
           "es el propio archivo comprimido que lee esta extracción; escrito como"},
    Phrase{"nome alterado para poder ser gravado; gravado como", "name changed so it could be written; written as",
           "nombre cambiado para poder escribirlo; escrito como"},
    Phrase{"arquivo especial (FIFO, dispositivo ou soquete) não extraído",
           "special file (FIFO, device or socket) not extracted",
           "archivo especial (FIFO, dispositivo o socket) no extraído"},
    Phrase{"formato não suportado pelo motor do 7-Zip", "format not supported by the 7-Zip engine",
           "formato no compatible con el motor de 7-Zip"},
    Phrase{"fim inesperado do arquivo (está incompleto)", "unexpected end of archive (it is incomplete)",
           "fin inesperado del archivo (está incompleto)"},
    Phrase{"há dados depois do fim do arquivo", "there is data after the end of the archive",
           "hay datos después del final del archivo"},
    Phrase{"o caminho passa por um link simbólico; item não extraído",
           "the path goes through a symbolic link; item not extracted",
           "la ruta pasa por un enlace simbólico; elemento no extraído"},
    Phrase{"ignorado: não é um arquivo comum nem uma pasta", "skipped: not a regular file or folder",
           "omitido: no es un archivo normal ni una carpeta"},
    Phrase{"o 7-Zip não conseguiu criar o arquivo", "7-Zip could not create the archive",
           "7-Zip no pudo crear el archivo"},
    Phrase{"opções recusadas pelo 7-Zip", "options refused by 7-Zip", "opciones rechazadas por 7-Zip"},
    Phrase{"não permite criar arquivos", "cannot create archives", "no permite crear archivos"},
    Phrase{"o motor do 7-Zip retornou", "the 7-Zip engine returned", "el motor de 7-Zip devolvió"},
    Phrase{"não é um arquivo compactado", "not an archive", "no es un archivo comprimido"},
    Phrase{"fim inesperado dos dados", "unexpected end of data", "fin inesperado de los datos"},
    Phrase{"há dados depois do fim", "there is data after the end", "hay datos después del final"},
    Phrase{"não foi possível abrir", "could not be opened", "no se pudo abrir"},
    Phrase{"método não suportado", "unsupported method", "método no compatible"},
    Phrase{"dados indisponíveis", "data unavailable", "datos no disponibles"},
    Phrase{"erro nos cabeçalhos", "headers error", "error en los encabezados"},
    Phrase{"memória insuficiente", "not enough memory", "memoria insuficiente"},
    Phrase{"operação cancelada", "operation cancelled", "operación cancelada"},
    Phrase{"SHA-256 indisponível", "SHA-256 unavailable", "SHA-256 no disponible"},
    Phrase{"7z.so não encontrado", "7z.so not found", "no se encontró 7z.so"},
    Phrase{"7z.dll não encontrado", "7z.dll not found", "no se encontró 7z.dll"},
    Phrase{"senha necessária", "password required", "se necesita contraseña"},
    Phrase{"erro de leitura", "read error", "error de lectura"},
    Phrase{"erro nos dados", "data error", "error en los datos"},
    Phrase{"volume ausente", "missing volume", "falta un volumen"},
    Phrase{"arquivo fechado", "archive closed", "archivo cerrado"},
    Phrase{"senha errada", "wrong password", "contraseña incorrecta"},
    Phrase{"erro de CRC", "CRC error", "error de CRC"},
    Phrase{"indisponível no", "unavailable in", "no disponible en"},
    Phrase{"o formato", "the format", "el formato"},
};

const Phrase* phrase_at(std::string_view text, std::size_t pos) {
  for (const Phrase& phrase : kPhrases) {
    if (!text.substr(pos).starts_with(phrase.pt)) continue;
    // Whole words only.
    const std::size_t end = pos + phrase.pt.size();
    const bool starts_word = pos == 0 || !std::isalnum(static_cast<unsigned char>(text[pos - 1]));
    const bool ends_word = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
    if (starts_word && ends_word) return &phrase;
  }
  return nullptr;
}

// Where the message starts: at a known phrase just after the first ": " that
// has one (what comes before is a path and stays as it is), else at the
// text's start.
std::size_t message_start(std::string_view text) {
  for (std::size_t pos = text.find(": "); pos != std::string_view::npos; pos = text.find(": ", pos + 1)) {
    if (phrase_at(text, pos + 2)) return pos + 2;
  }
  return phrase_at(text, 0) ? 0 : text.size();
}

}  // namespace

std::string localize_engine_text(std::string_view text, Lang lang) {
  if (lang == Lang::Pt) return std::string(text);
  std::size_t pos = message_start(text);
  std::string out(text.substr(0, pos));
  while (pos < text.size()) {
    if (const Phrase* phrase = phrase_at(text, pos)) {
      out += lang == Lang::En ? phrase->en : phrase->es;
      pos += phrase->pt.size();
    } else {
      out += text[pos++];
    }
  }
  return out;
}
