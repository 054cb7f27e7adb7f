#pragma once
// What the engine pulls from while it rewrites an archive for an edit: kept
// items are copied from the old archive as they are (a renamed one gets only
// its new path), added items are packed anew from disk.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/edit_plan.h"
#include "engine/update_callback_base.h"

class EditCallback final : public UpdateCallbackBase<EditCallback> {
 public:
  // `source` is the old archive the kept items are read from; `password`
  // serves added items and the blocks the engine repacks.
  EditCallback(std::vector<PlannedItem> items, std::vector<UpdateItem> added,
               sevenzip::ComPtr<sevenzip::IInArchive> source, std::optional<std::string> password,
               std::shared_ptr<JobControl> job);

  sevenzip::HRESULT GetUpdateItemInfo(std::uint32_t index, std::int32_t* new_data, std::int32_t* new_props,
                                      std::uint32_t* index_in_archive) noexcept override;
  sevenzip::HRESULT GetProperty(std::uint32_t index, sevenzip::PROPID prop_id,
                                sevenzip::PROPVARIANT* value) noexcept override;
  sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialInStream** in_stream) noexcept override;

 private:
  friend class sevenzip::ComObject<EditCallback, sevenzip::IArchiveUpdateCallback>;
  ~EditCallback() = default;

  std::vector<PlannedItem> items_;
  sevenzip::ComPtr<sevenzip::IInArchive> source_;
};
