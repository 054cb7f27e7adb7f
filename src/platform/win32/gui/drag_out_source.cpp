#include "platform/win32/gui/drag_out_source.h"

namespace platform::win32 {

HRESULT DragOutSource::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDropSource) return E_NOINTERFACE;
  *out = static_cast<IDropSource*>(this);
  AddRef();
  return S_OK;
}

ULONG DragOutSource::Release() noexcept {
  const ULONG left = --count_;
  if (left == 0) delete this;
  return left;
}

HRESULT DragOutSource::QueryContinueDrag(BOOL escape, DWORD keys) noexcept {
  if (escape) return DRAGDROP_S_CANCEL;
  if ((keys & MK_LBUTTON) != 0) return S_OK;
  // Released: nothing is taken out for a place that would not take it.
  if ((effect_ & DROPEFFECT_COPY) == 0) return DRAGDROP_S_CANCEL;
  return make_files_ && make_files_() ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

HRESULT DragOutSource::GiveFeedback(DWORD effect) noexcept {
  effect_ = effect;
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

}  // namespace platform::win32
