#include "engine/digest.h"

#include <fstream>
#include <vector>

#include "platform/path_text.h"
#include "platform/sha256.h"

namespace {

constexpr std::size_t CHUNK = 1048576;

}  // namespace

std::expected<std::string, EngineError> digest_file(const std::filesystem::path& path) {
  std::ifstream file{path, std::ios::binary};
  if (!file) return std::unexpected(EngineError{EngineErrc::cannot_open, platform::path_to_utf8(path)});

  platform::Sha256 hash;
  std::vector<char> chunk(CHUNK);
  while (true) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (!hash.update(chunk.data(), got)) return std::unexpected(EngineError{EngineErrc::read_error, platform::path_to_utf8(path), {}, "SHA-256 failed"});
    if (file.eof()) break;
    if (!file) return std::unexpected(EngineError{EngineErrc::read_error, platform::path_to_utf8(path)});
  }

  const auto digest = hash.finish();
  if (!digest) return std::unexpected(EngineError{EngineErrc::read_error, platform::path_to_utf8(path), {}, "SHA-256 failed"});
  constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : *digest) {
    text += hex[byte >> 4];
    text += hex[byte & 0x0F];
  }
  return text;
}
