#include "engine/digest.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t CHUNK = 1048576;

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::expected<std::string, std::string> digest_file(const std::filesystem::path& path) {
  std::ifstream file{path, std::ios::binary};
  if (!file) return std::unexpected(path.string() + ": não foi possível abrir");

  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context{EVP_MD_CTX_new()};
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
    return std::unexpected(std::string{"SHA-256 indisponível"});

  std::vector<char> chunk(CHUNK);
  while (true) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > 0 && EVP_DigestUpdate(context.get(), chunk.data(), got) != 1)
      return std::unexpected(std::string{"SHA-256 falhou"});
    if (file.eof()) break;
    if (!file) return std::unexpected(path.string() + ": erro de leitura");
  }

  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
    return std::unexpected(std::string{"SHA-256 falhou"});

  constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 0x0F];
  }
  return text;
}
