#include "i18n/engine_texts.h"

#include <gtest/gtest.h>

TEST(EngineTexts, ShownInTheInterfaceLanguage) {
  struct Case {
    std::string_view pt, en, es;
  };
  const Case cases[] = {
      {"docs/a.txt: erro nos dados", "docs/a.txt: data error", "docs/a.txt: error en los datos"},
      {"x.bin: erro de CRC", "x.bin: CRC error", "x.bin: error de CRC"},
      {"o 7-Zip não conseguiu criar o arquivo (0x80004005)", "7-Zip could not create the archive (0x80004005)",
       "7-Zip no pudo crear el archivo (0x80004005)"},
      {"fifo: ignorado: não é um arquivo comum nem uma pasta", "fifo: skipped: not a regular file or folder",
       "fifo: omitido: no es un archivo normal ni una carpeta"},
      // A path that holds a phrase keeps it; only the message changes.
      {"erro nos dados/senha errada.txt: erro de CRC", "erro nos dados/senha errada.txt: CRC error",
       "erro nos dados/senha errada.txt: error de CRC"},
      // Nothing known: left as it is.
      {"a.txt: algo novo", "a.txt: algo novo", "a.txt: algo novo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(localize_engine_text(c.pt, Lang::Pt), c.pt);
    EXPECT_EQ(localize_engine_text(c.pt, Lang::En), c.en);
    EXPECT_EQ(localize_engine_text(c.pt, Lang::Es), c.es);
  }
}
