#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<std::string> decode_code_page(std::string_view bytes, std::string_view code_page) {
  Converter converter{std::string(code_page)};
  if (!converter.valid()) return std::nullopt;
  std::string in(bytes);
  std::string out(in.size() * 4 + 16, '\0');  // no code page takes more than 4 UTF-8 bytes per byte
  char* in_next = in.data();
  std::size_t in_left = in.size();
  char* out_next = out.data();
  std::size_t out_left = out.size();
  if (iconv(converter.get(), &in_next, &in_left, &out_next, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  // Flush a stateful converter's pending shift sequence.
  if (iconv(converter.get(), nullptr, nullptr, &out_next, &out_left) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace platform
