#include "engine/update_callback.h"

#include "engine/crypto_password_callback.h"
#include "sevenzip/bstr.h"

using namespace sevenzip;

UpdateCallback::UpdateCallback(std::vector<UpdateItem> items, std::optional<std::string> password,
                               std::shared_ptr<JobControl> job)
    : UpdateCallbackBase(std::move(items), std::move(password), std::move(job)) {}

HRESULT UpdateCallback::GetUpdateItemInfo(std::uint32_t, std::int32_t* new_data, std::int32_t* new_props,
                                          std::uint32_t* index_in_archive) noexcept {
  if (new_data) *new_data = 1;
  if (new_props) *new_props = 1;
  if (index_in_archive) *index_in_archive = 0xFFFFFFFFu;
  return S_OK;
}

HRESULT UpdateCallback::GetProperty(std::uint32_t index, PROPID prop_id, PROPVARIANT* value) noexcept {
  return added().property(index, prop_id, value);
}

HRESULT UpdateCallback::GetStream(std::uint32_t index, ISequentialInStream** in_stream) noexcept {
  return added().stream(index, in_stream);
}

HRESULT answer_update_password(const std::optional<std::string>& password, const GUID& riid, void** out) noexcept {
  if (riid == ICryptoGetTextPassword2::iid) {
    try {
      *out = static_cast<ICryptoGetTextPassword2*>(new UpdatePasswordCallback(password));
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  return PasswordCallback::answer(riid, out, password);
}

HRESULT UpdatePasswordCallback::CryptoGetTextPassword2(std::int32_t* password_is_defined, BSTR* password) noexcept {
  if (!password_is_defined || !password) return E_INVALIDARG;
  const bool defined = password_ && !password_->empty();
  *password_is_defined = defined ? 1 : 0;
  *password = bstr_from_utf8(defined ? *password_ : std::string_view{});
  return *password ? S_OK : E_OUTOFMEMORY;
}
