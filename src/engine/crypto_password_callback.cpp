#include "engine/crypto_password_callback.h"

#include "sevenzip/bstr.h"

using namespace sevenzip;

HRESULT PasswordCallback::CryptoGetTextPassword(BSTR* password) noexcept {
  if (!password) return E_INVALIDARG;
  *password = nullptr;
  if (asked_) asked_->store(true);
  if (!password_) return E_ABORT;
  *password = bstr_from_utf8(*password_);
  return *password ? S_OK : E_OUTOFMEMORY;
}

HRESULT PasswordCallback::answer(const GUID& riid, void** out, const std::optional<std::string>& password,
                                 std::shared_ptr<std::atomic<bool>> asked) noexcept {
  if (riid != ICryptoGetTextPassword::iid) return E_NOINTERFACE;
  try {
    *out = static_cast<ICryptoGetTextPassword*>(new PasswordCallback(password, std::move(asked)));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
