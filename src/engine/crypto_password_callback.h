#pragma once
// The object the engine gets when it asks a callback for a password: made
// fresh for each request, holding a copy of the answer. Without a password it
// answers E_ABORT, which stops the engine instead of guessing.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sevenzip/com_object.h"

class PasswordCallback final
    : public sevenzip::ComObject<PasswordCallback, sevenzip::ICryptoGetTextPassword> {
 public:
  // `asked`, when given, is set before the answer (opening uses it to tell a
  // password-protected archive from one that is not an archive at all).
  PasswordCallback(std::optional<std::string> password, std::shared_ptr<std::atomic<bool>> asked = nullptr)
      : password_(std::move(password)), asked_(std::move(asked)) {}

  sevenzip::HRESULT CryptoGetTextPassword(sevenzip::BSTR* password) noexcept override;

  // For a callback's query_extra: answers ICryptoGetTextPassword with a new
  // PasswordCallback, anything else with E_NOINTERFACE.
  static sevenzip::HRESULT answer(const sevenzip::GUID& riid, void** out, const std::optional<std::string>& password,
                                  std::shared_ptr<std::atomic<bool>> asked = nullptr) noexcept;

 private:
  friend class sevenzip::ComObject<PasswordCallback, sevenzip::ICryptoGetTextPassword>;
  ~PasswordCallback() = default;

  std::optional<std::string> password_;
  std::shared_ptr<std::atomic<bool>> asked_;
};
