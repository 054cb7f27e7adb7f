#include "app/png_file.h"
#include "platform/path_text.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

void append_bytes(void* context, void* data, int size) {
  auto* buffer = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer->insert(buffer->end(), bytes, bytes + size);
}

}  // namespace

std::expected<void, std::string> write_png(const std::filesystem::path& path, int width,
                                           int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return std::unexpected("the image has no pixels");
  }
  std::vector<std::uint8_t> encoded;
  if (stbi_write_png_to_func(append_bytes, &encoded, width, height, 4, rgba.data(), width * 4) == 0 ||
      encoded.empty()) {
    return std::unexpected("PNG encoding failed");
  }

  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(encoded.data()),
                     static_cast<std::streamsize>(encoded.size()));
  if (out) out.close();
  if (!out) {
    const int error = errno;
    return std::unexpected(platform::path_to_utf8(path) + ": " +
                           (error != 0 ? std::strerror(error) : "cannot write the file"));
  }
  return {};
}
