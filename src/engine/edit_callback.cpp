#include "engine/edit_callback.h"

#include "sevenzip/prop_variant.h"

using namespace sevenzip;

EditCallback::EditCallback(std::vector<PlannedItem> items, std::vector<UpdateItem> added, ComPtr<IInArchive> source,
                           std::optional<std::string> password, std::shared_ptr<JobControl> job)
    : UpdateCallbackBase(std::move(added), std::move(password), std::move(job)),
      items_(std::move(items)),
      source_(std::move(source)) {}

HRESULT EditCallback::GetUpdateItemInfo(std::uint32_t index, std::int32_t* new_data, std::int32_t* new_props,
                                        std::uint32_t* index_in_archive) noexcept {
  if (index >= items_.size()) return E_INVALIDARG;
  const PlannedItem& item = items_[index];
  // Kept items are copied as they are stored: never decoded and packed again.
  if (new_data) *new_data = item.source_index ? 0 : 1;
  if (new_props) *new_props = (!item.source_index || item.new_path) ? 1 : 0;
  if (index_in_archive) *index_in_archive = item.source_index.value_or(0xFFFFFFFFu);
  return S_OK;
}

HRESULT EditCallback::GetProperty(std::uint32_t index, PROPID prop_id, PROPVARIANT* value) noexcept {
  if (!value) return E_INVALIDARG;
  *value = PROPVARIANT{};
  if (prop_id == kpid::kIsAnti) {
    PropVariant::from_bool(false).move_to(value);
    return S_OK;
  }
  if (index >= items_.size()) return E_INVALIDARG;
  const PlannedItem& item = items_[index];
  if (!item.source_index) return added().property(static_cast<std::uint32_t>(item.added_index), prop_id, value);
  if (prop_id == kpid::kPath && item.new_path) {
    PropVariant::from_utf8(*item.new_path).move_to(value);
    return value->vt == VT_BSTR ? S_OK : E_OUTOFMEMORY;
  }
  // Everything else of a renamed item (times, modes, link target) stays as stored.
  return source_->GetProperty(*item.source_index, prop_id, value);
}

HRESULT EditCallback::GetStream(std::uint32_t index, ISequentialInStream** in_stream) noexcept {
  if (!in_stream) return E_INVALIDARG;
  *in_stream = nullptr;
  if (index >= items_.size() || items_[index].source_index) return E_INVALIDARG;
  return added().stream(static_cast<std::uint32_t>(items_[index].added_index), in_stream);
}
