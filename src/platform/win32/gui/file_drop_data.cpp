#include "platform/win32/gui/file_drop_data.h"

#include <shlobj.h>

#include <cstring>
#include <string>

namespace platform::win32 {
namespace {

bool offered(const FORMATETC& format) {
  return (format.cfFormat == CF_HDROP || format.cfFormat == drag_out_format()) &&
         (format.tymed & TYMED_HGLOBAL) != 0 && format.dwAspect == DVASPECT_CONTENT && format.lindex == -1;
}

}  // namespace

HGLOBAL make_hdrop(const std::vector<std::filesystem::path>& paths) {
  std::wstring list;
  for (const std::filesystem::path& path : paths) {
    std::filesystem::path shown = path;
    shown.make_preferred();
    list += shown.native();
    list += L'\0';
  }
  list += L'\0';
  if (paths.empty()) list += L'\0';
  const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  if (!memory) return nullptr;
  auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
  if (!block) {
    GlobalFree(memory);
    return nullptr;
  }
  block->pFiles = sizeof(DROPFILES);
  block->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(block) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

CLIPFORMAT drag_out_format() {
  static const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Ulmora Zip drag out"));
  return format;
}

HRESULT FileDropData::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDataObject) return E_NOINTERFACE;
  *out = static_cast<IDataObject*>(this);
  AddRef();
  return S_OK;
}

ULONG FileDropData::Release() noexcept {
  const ULONG left = --count_;
  if (left == 0) delete this;
  return left;
}

HRESULT FileDropData::GetData(FORMATETC* format, STGMEDIUM* medium) noexcept {
  if (!format || !medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (!offered(*format)) return DV_E_FORMATETC;
  HGLOBAL memory = nullptr;
  if (format->cfFormat == CF_HDROP) {
    memory = make_hdrop(paths_);
  } else {
    // Which process the drag comes from.
    memory = GlobalAlloc(GHND, sizeof(DWORD));
    if (auto* id = memory ? static_cast<DWORD*>(GlobalLock(memory)) : nullptr) {
      *id = GetCurrentProcessId();
      GlobalUnlock(memory);
    }
  }
  if (!memory) return E_OUTOFMEMORY;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT FileDropData::QueryGetData(FORMATETC* format) noexcept {
  if (!format) return E_INVALIDARG;
  return offered(*format) ? S_OK : DV_E_FORMATETC;
}

HRESULT FileDropData::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) noexcept {
  if (!out) return E_INVALIDARG;
  if (in) *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT FileDropData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) noexcept {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  FORMATETC formats[] = {
      {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
      {drag_out_format(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
  };
  return SHCreateStdEnumFmtEtc(2, formats, out);
}

}  // namespace platform::win32
