#pragma once
// What every update run answers alike, whether it writes a new archive or an
// edited one: progress and pause through the job's JobControl, the password,
// and the files it packs anew. A callback adds which items the archive gets
// and where their data comes from.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/job_control.h"
#include "engine/update_sources.h"
#include "sevenzip/com_object.h"

// A fresh password object for ICryptoGetTextPassword2 or ICryptoGetTextPassword.
sevenzip::HRESULT answer_update_password(const std::optional<std::string>& password, const sevenzip::GUID& riid,
                                         void** out) noexcept;

template <class Derived>
class UpdateCallbackBase : public sevenzip::ComObject<Derived, sevenzip::IArchiveUpdateCallback> {
 public:
  sevenzip::HRESULT SetTotal(std::uint64_t total) noexcept override {
    if (job_) job_->total.store(total);
    return wait_while_paused(job_);
  }
  sevenzip::HRESULT SetCompleted(const std::uint64_t* complete_value) noexcept override {
    if (job_ && complete_value) job_->completed.store(*complete_value);
    return wait_while_paused(job_);
  }
  sevenzip::HRESULT SetOperationResult(std::int32_t) noexcept override {
    if (job_) job_->files_done.fetch_add(1);
    return sevenzip::S_OK;
  }

  sevenzip::HRESULT query_extra(const sevenzip::GUID& riid, void** out) noexcept {
    return answer_update_password(password_, riid, out);
  }

  // A line for each file packed anew that could not be read and was left out.
  std::vector<EngineError> take_warnings() { return added_.take_warnings(); }

 protected:
  UpdateCallbackBase(std::vector<UpdateItem> added, std::optional<std::string> password,
                     std::shared_ptr<JobControl> job)
      : added_(std::move(added), job), password_(std::move(password)), job_(std::move(job)) {}
  ~UpdateCallbackBase() = default;

  UpdateSources& added() { return added_; }

 private:
  UpdateSources added_;
  std::optional<std::string> password_;
  std::shared_ptr<JobControl> job_;
};
