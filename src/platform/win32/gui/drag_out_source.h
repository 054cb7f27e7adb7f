#pragma once
// What drives a drag out of our window on Windows: Escape cancels, the
// button's release drops where a target takes copies, and the files are
// made just before that drop.
#include <windows.h>
#include <oleidl.h>

#include <atomic>
#include <functional>

namespace platform::win32 {

class DragOutSource final : public IDropSource {
 public:
  // `make_files` runs at the release over a willing target; false cancels.
  explicit DragOutSource(std::function<bool()> make_files) : make_files_(std::move(make_files)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() noexcept override;

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) noexcept override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) noexcept override;

 private:
  ~DragOutSource() = default;
  std::atomic<ULONG> count_{1};
  std::function<bool()> make_files_;
  DWORD effect_ = DROPEFFECT_NONE;  // what the target under the pointer would do
};

}  // namespace platform::win32
