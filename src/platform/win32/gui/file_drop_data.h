#pragma once
// The data of a drag out of our window on Windows: the dragged copies as
// CF_HDROP, and a mark of our own so our window refuses its own drags.
#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <filesystem>
#include <vector>

namespace platform::win32 {

// A DROPFILES block with the paths in UTF-16, each ended by a NUL and the
// list by another; the caller owns it (GlobalFree). Null when out of memory.
HGLOBAL make_hdrop(const std::vector<std::filesystem::path>& paths);

// The clipboard format that marks our own drags.
CLIPFORMAT drag_out_format();

class FileDropData final : public IDataObject {
 public:
  explicit FileDropData(std::vector<std::filesystem::path> paths) : paths_(std::move(paths)) {}
  // The files as they came out, once they have.
  void set_paths(std::vector<std::filesystem::path> paths) { paths_ = std::move(paths); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() noexcept override;

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) noexcept override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) noexcept override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ~FileDropData() = default;
  std::atomic<ULONG> count_{1};
  std::vector<std::filesystem::path> paths_;
};

}  // namespace platform::win32
