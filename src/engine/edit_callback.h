#pragma once
// What the engine pulls from while it rewrites an archive for an edit: kept
// items are copied from the old archive as they are (a renamed one gets only
// its new path), added items come from disk through the compression's own
// update callback.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/edit_plan.h"
#include "engine/job_control.h"
#include "engine/update_callback.h"
#include "sevenzip/com_object.h"

class EditCallback final : public sevenzip::ComObject<EditCallback, sevenzip::IArchiveUpdateCallback> {
 public:
  // `source` is the old archive the kept items are read from.
  EditCallback(std::vector<PlannedItem> items, std::vector<UpdateItem> added,
               sevenzip::ComPtr<sevenzip::IInArchive> source, std::optional<std::string> password,
               std::shared_ptr<JobControl> job);

  sevenzip::HRESULT SetTotal(std::uint64_t total) noexcept override;
  sevenzip::HRESULT SetCompleted(const std::uint64_t* complete_value) noexcept override;
  sevenzip::HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* new_data, std::int32_t* new_props,
                                      std::uint32_t* index_in_archive) noexcept override;
  sevenzip::HRESULT GetProperty(std::uint32_t index, sevenzip::PROPID prop_id,
                                sevenzip::PROPVARIANT* value) noexcept override;
  sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialInStream** in_stream) noexcept override;
  sevenzip::HRESULT SetOperationResult(std::int32_t result) noexcept override;

  // The archive's password, for added items and for blocks the engine repacks.
  sevenzip::HRESULT query_extra(const sevenzip::GUID& riid, void** out) noexcept;

  // A line for each added file that could not be read and was left out.
  std::vector<EngineError> take_warnings() { return added_->take_warnings(); }

 private:
  friend class sevenzip::ComObject<EditCallback, sevenzip::IArchiveUpdateCallback>;
  ~EditCallback() = default;

  std::vector<PlannedItem> items_;
  sevenzip::ComPtr<sevenzip::IInArchive> source_;
  sevenzip::ComPtr<UpdateCallback> added_;
  std::shared_ptr<JobControl> job_;
};
