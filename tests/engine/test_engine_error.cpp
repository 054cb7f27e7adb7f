#include "engine/engine_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/error_text.h"

TEST(EngineError, CodesAreErrorCodesOfTheirOwnCategory) {
  const std::error_code code = EngineErrc::disk_full;
  EXPECT_EQ(code.category(), engine_category());
  EXPECT_EQ(code, EngineErrc::disk_full);
  EXPECT_NE(code, EngineErrc::cannot_write);
  EXPECT_NE(code, std::errc::no_space_on_device) << "ours, not the system's";
  EXPECT_STREQ(engine_category().name(), "ulmora-engine");
  EXPECT_EQ(code.message(), "the disk is full") << "plain English for developers";
  EXPECT_TRUE(message_key(std::make_error_code(std::errc::io_error)).empty());
}

TEST(EngineError, EveryCodeHasItsOwnMessageInEveryLanguage) {
  std::set<std::string_view> keys;
  for (int value = static_cast<int>(EngineErrc::need_password); value <= static_cast<int>(EngineErrc::dot_dot_name);
       ++value) {
    const std::error_code code(value, engine_category());
    const std::string_view key = message_key(code);
    ASSERT_FALSE(key.empty()) << value;
    EXPECT_TRUE(keys.insert(key).second) << key << " twice";
    for (Lang lang : {Lang::Pt, Lang::En, Lang::Es}) EXPECT_TRUE(find_message(lang, key)) << key;
    EXPECT_NE(code.message().find("unknown"), 0u) << key;
  }
}

// The five failures a user meets most, as each language words them: the
// path, ": ", our sentence, and the system's own words last.
TEST(EngineError, LinesReadAsTheUserSeesThem) {
  const EngineError link{EngineErrc::link_outside, "out/docs/outside", {{"target", "../../etc/passwd"}}};
  const EngineError disk{EngineErrc::disk_full, "/mnt/usb/out", {{"n", "3"}}};
  const EngineError one_left{EngineErrc::disk_full, "/mnt/usb/out", {{"n", "1"}}};
  const EngineError write{EngineErrc::cannot_write, "/mnt/usb/out/big.bin", {}, "No space left on device"};
  const EngineError cut{EngineErrc::archive_cut, "cut.7z"};
  const EngineError password{EngineErrc::wrong_password, "a.txt"};
  const EngineError refused{EngineErrc::already_in_archive, "docs/b.txt"};
  struct Case {
    const EngineError& error;
    const char* en;
    const char* es;
    const char* pt;
  };
  const Case cases[] = {
      {link, "out/docs/outside: the symbolic link leads outside the destination; not created: ../../etc/passwd",
       "out/docs/outside: el enlace simbólico apunta fuera del destino; no creado: ../../etc/passwd",
       "out/docs/outside: o link simbólico aponta para fora do destino; não criado: ../../etc/passwd"},
      {disk, "/mnt/usb/out: disk full; 3 items not written", "/mnt/usb/out: disco lleno; 3 elementos no escritos",
       "/mnt/usb/out: disco cheio; 3 itens não gravados"},
      {one_left, "/mnt/usb/out: disk full; 1 item not written", "/mnt/usb/out: disco lleno; 1 elemento no escrito",
       "/mnt/usb/out: disco cheio; 1 item não gravado"},
      {write, "/mnt/usb/out/big.bin: could not be written: No space left on device",
       "/mnt/usb/out/big.bin: no se pudo escribir: No space left on device",
       "/mnt/usb/out/big.bin: não foi possível gravar: No space left on device"},
      {cut, "cut.7z: unexpected end of archive (it is incomplete)", "cut.7z: fin inesperado del archivo (está incompleto)",
       "cut.7z: fim inesperado do arquivo (está incompleto)"},
      {password, "a.txt: wrong password", "a.txt: contraseña incorrecta", "a.txt: senha errada"},
      {refused, "docs/b.txt: already exists in the archive", "docs/b.txt: ya existe en el archivo",
       "docs/b.txt: já existe no arquivo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(c.error, Lang::En), c.en);
    EXPECT_EQ(describe(c.error, Lang::Es), c.es);
    EXPECT_EQ(describe(c.error, Lang::Pt), c.pt);
  }
}

TEST(EngineError, ACauseGoesWhereItsMessageNamesItOrAfterIt) {
  EngineError test_failed{EngineErrc::edit_test_failed, "/a.7z"};
  test_failed.causes.push_back({EngineErrc::crc_error, "b.txt"});
  EXPECT_EQ(describe(test_failed, Lang::En), "/a.7z: the new archive failed its test: b.txt: CRC error");
  EngineError nothing{EngineErrc::nothing_to_compress};
  nothing.causes.push_back({EngineErrc::not_regular, "/in/fifo"});
  EXPECT_EQ(describe(nothing, Lang::Es),
            "nada que comprimir (/in/fifo: omitido: no es un archivo normal ni una carpeta)");
  // A code of another category has only its own words.
  EXPECT_EQ(describe({std::make_error_code(std::errc::no_space_on_device), "/x"}, Lang::Es),
            "/x: " + std::make_error_code(std::errc::no_space_on_device).message());
}
