#pragma once
// What the engine pulls from while it writes a new archive: every item is
// packed anew from the files and folders collected for it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/update_callback_base.h"

class UpdateCallback final : public UpdateCallbackBase<UpdateCallback> {
 public:
  UpdateCallback(std::vector<UpdateItem> items, std::optional<std::string> password,
                 std::shared_ptr<JobControl> job);

  sevenzip::HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* new_data, std::int32_t* new_props,
                                      std::uint32_t* index_in_archive) noexcept override;
  sevenzip::HRESULT GetProperty(std::uint32_t index, sevenzip::PROPID prop_id,
                                sevenzip::PROPVARIANT* value) noexcept override;
  sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialInStream** in_stream) noexcept override;

 private:
  friend class sevenzip::ComObject<UpdateCallback, sevenzip::IArchiveUpdateCallback>;
  ~UpdateCallback() = default;
};

// Answers the engine's question "is there a password, and which" when it
// writes an encrypted archive; made fresh for each request.
class UpdatePasswordCallback final
    : public sevenzip::ComObject<UpdatePasswordCallback, sevenzip::ICryptoGetTextPassword2> {
 public:
  explicit UpdatePasswordCallback(std::optional<std::string> password) : password_(std::move(password)) {}

  sevenzip::HRESULT CryptoGetTextPassword2(std::int32_t* password_is_defined, sevenzip::BSTR* password) noexcept override;

 private:
  friend class sevenzip::ComObject<UpdatePasswordCallback, sevenzip::ICryptoGetTextPassword2>;
  ~UpdatePasswordCallback() = default;

  std::optional<std::string> password_;
};
