// A drag out of the window on Windows, without a drag: the data object's
// CF_HDROP as a target reads it (names outside ASCII included), the mark of
// our own drags, and when the drop source makes the files and drops.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/gui/drag_out_source.h"
#include "platform/win32/gui/file_drop_data.h"

namespace {

namespace fs = std::filesystem;

// What DragQueryFileW finds in the medium, as Explorer would read it.
std::vector<std::wstring> dropped(STGMEDIUM& medium) {
  std::vector<std::wstring> names;
  auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // With no buffer the call returns the length without the terminator. The buffer needs one
    // more, and the resize cuts the NUL off again: C:\a.txt is 8 long, read into 9, kept as 8.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    DragQueryFileW(drop, i, name.data(), length + 1);
    name.resize(length);
    names.push_back(name);
  }
  GlobalUnlock(medium.hGlobal);
  return names;
}

TEST(DragOutData, GivesTheFilesAsCfHdropWithTheirNamesIntact) {
  // The second path goes in with forward slashes and must come out with backslashes.
  const std::vector<fs::path> paths = {L"C:\\Users\\Ana\\AppData\\Local\\Temp\\Relatório.txt",
                                       L"C:/Temp/日本語/Документы", L"C:\\Temp\\emoji \U0001F600.txt"};
  // The object starts with one reference, which the Release at the end gives up; it is counted the
  // COM way and not deleted directly.
  auto* data = new platform::win32::FileDropData(paths);
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(data->QueryGetData(&format), S_OK);
  STGMEDIUM medium{};
  ASSERT_EQ(data->GetData(&format, &medium), S_OK);
  EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(dropped(medium), (std::vector<std::wstring>{L"C:\\Users\\Ana\\AppData\\Local\\Temp\\Relatório.txt",
                                                        L"C:\\Temp\\日本語\\Документы",
                                                        L"C:\\Temp\\emoji \U0001F600.txt"}));
  // Each result is released before the struct is used again, as the next GetData overwrites the
  // handle.
  ReleaseStgMedium(&medium);

  // The files as they came out replace the planned ones.
  data->set_paths({L"D:\\Relatório final.txt"});
  ASSERT_EQ(data->GetData(&format, &medium), S_OK);
  EXPECT_EQ(dropped(medium), std::vector<std::wstring>{L"D:\\Relatório final.txt"});
  ReleaseStgMedium(&medium);
  data->Release();
}

TEST(DragOutData, OffersOnlyWhatItHas) {
  auto* data = new platform::win32::FileDropData({L"C:\\a.txt"});
  FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // The right format in the wrong medium: a stream is refused although CF_HDROP itself is offered.
  FORMATETC as_file{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  FORMATETC ours{platform::win32::drag_out_format(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
  EXPECT_EQ(data->GetData(&text, &medium), DV_E_FORMATETC);
  EXPECT_EQ(data->QueryGetData(&as_file), DV_E_FORMATETC);
  EXPECT_EQ(data->GetData(nullptr, &medium), E_INVALIDARG);
  // Our own mark, so our window refuses its own drags.
  ASSERT_EQ(data->GetData(&ours, &medium), S_OK);
  // The mark is the process id, so a drag from another running copy of the program carries a
  // different one.
  EXPECT_EQ(*static_cast<DWORD*>(GlobalLock(medium.hGlobal)), GetCurrentProcessId());
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);

  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  // Room for four where two are expected, so that an extra format shows up in the count.
  FORMATETC listed[4]{};
  ULONG count = 0;
  formats->Next(4, listed, &count);
  formats->Release();
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(listed[0].cfFormat, CF_HDROP);
  EXPECT_EQ(listed[1].cfFormat, platform::win32::drag_out_format());
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

  IUnknown* unknown = nullptr;
  EXPECT_EQ(data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  // The variable still holds the pointer from the successful query, so the null check below proves
  // that a failed query clears it.
  EXPECT_EQ(data->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  // Zero here shows that the calls above, the enumerator included, left no reference behind.
  EXPECT_EQ(data->Release(), 0u);
}

TEST(DragOutSource, DropsOnlyOverAWillingTargetOnceTheFilesAreMade) {
  struct Case {
    const char* name;
    DWORD effect;  // the target's last answer
    BOOL escape;
    DWORD keys;
    bool made;  // make_files succeeds
    HRESULT expected;
    int calls;
  };
  // A key state of 0 means the left button is up. Making the files waits for a release over a
  // target that accepts, so calls stays 0 in the first three rows, and a failure to make them
  // turns the drop into a cancel.
  const Case cases[] = {
      {"held", DROPEFFECT_COPY, FALSE, MK_LBUTTON, true, S_OK, 0},
      {"escape", DROPEFFECT_COPY, TRUE, MK_LBUTTON, true, DRAGDROP_S_CANCEL, 0},
      {"released over nothing", DROPEFFECT_NONE, FALSE, 0, true, DRAGDROP_S_CANCEL, 0},
      {"released over a target", DROPEFFECT_COPY, FALSE, 0, true, DRAGDROP_S_DROP, 1},
      {"the files could not be made", DROPEFFECT_COPY, FALSE, 0, false, DRAGDROP_S_CANCEL, 1},
  };
  for (const Case& c : cases) {
    int calls = 0;
    auto* source = new platform::win32::DragOutSource([&] {
      ++calls;
      return c.made;
    });
    // This has to come first: QueryContinueDrag isn't told the target's effect, so the source must
    // remember it from this call.
    EXPECT_EQ(source->GiveFeedback(c.effect), DRAGDROP_S_USEDEFAULTCURSORS);
    EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.expected) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    source->Release();
  }
}

}  // namespace
