#pragma once
// SHA-256 from the system's cryptography: OpenSSL's libcrypto on Linux, the
// Cryptography API: Next Generation (bcrypt) on Windows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False once anything failed (including setting up); the digest is then none.
  bool update(const void* data, std::size_t size);
  std::optional<std::array<std::uint8_t, 32>> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
