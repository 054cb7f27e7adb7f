#pragma once
// What the engine pulls from while it writes a new archive: the items and
// their properties, a stream per file, the password, and progress reporting
// through the job's JobControl.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/job_control.h"
#include "engine/update_items.h"
#include "sevenzip/com_object.h"

class UpdateCallback final : public sevenzip::ComObject<UpdateCallback, sevenzip::IArchiveUpdateCallback> {
 public:
  UpdateCallback(std::vector<UpdateItem> items, std::optional<std::string> password,
                 std::shared_ptr<JobControl> job);

  sevenzip::HRESULT SetTotal(std::uint64_t total) noexcept override;
  sevenzip::HRESULT SetCompleted(const std::uint64_t* complete_value) noexcept override;
  sevenzip::HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* new_data, std::int32_t* new_props,
                                      std::uint32_t* index_in_archive) noexcept override;
  sevenzip::HRESULT GetProperty(std::uint32_t index, sevenzip::PROPID prop_id,
                                sevenzip::PROPVARIANT* value) noexcept override;
  sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialInStream** in_stream) noexcept override;
  sevenzip::HRESULT SetOperationResult(std::int32_t result) noexcept override;

  // Passwords: a fresh object for ICryptoGetTextPassword2 or ICryptoGetTextPassword.
  sevenzip::HRESULT query_extra(const sevenzip::GUID& riid, void** out) noexcept;

  // A line for each file that could not be read and was left out.
  std::vector<EngineError> take_warnings();

 private:
  friend class sevenzip::ComObject<UpdateCallback, sevenzip::IArchiveUpdateCallback>;
  ~UpdateCallback() = default;

  void warn(EngineError line);

  std::vector<UpdateItem> items_;
  std::optional<std::string> password_;
  std::shared_ptr<JobControl> job_;
  std::mutex warnings_lock_;
  std::vector<EngineError> warnings_;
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
