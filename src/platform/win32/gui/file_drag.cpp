// A drag out of our window on Windows: OLE's DoDragDrop, which runs the drag
// to its end before it returns; the copies are made at the drop.
#include "platform/file_drag.h"

#include <windows.h>
#include <ole2.h>

#include "platform/win32/gui/drag_out_source.h"
#include "platform/win32/gui/file_drop_data.h"

namespace platform {
namespace {

// The drag is over by the time the caller holds this.
class FinishedDrag final : public FileDrag {
 public:
  void provide_files(std::vector<std::filesystem::path>) override {}
};

}  // namespace

bool file_drag_needs_files_at_drop() { return true; }

std::unique_ptr<FileDrag> start_file_drag(std::uintptr_t origin, std::string, FileDragHandlers handlers) {
  HWND window = reinterpret_cast<HWND>(origin);
  if (!window) return nullptr;
  auto* data = new win32::FileDropData(handlers.planned_files);
  auto* source = new win32::DragOutSource([&handlers, data] {
    std::vector<std::filesystem::path> files = handlers.files_now ? handlers.files_now() : decltype(files){};
    if (files.empty()) return false;
    data->set_paths(std::move(files));
    return true;
  });
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
  source->Release();
  data->Release();
  // The release went to the drag's own loop: the window is told of it.
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(window, &point);
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  DragEnd end = DragEnd::Failed;
  if (result == DRAGDROP_S_DROP)
    end = DragEnd::Dropped;
  else if (result == DRAGDROP_S_CANCEL)
    end = DragEnd::Cancelled;
  if (handlers.ended) handlers.ended(end);
  return std::make_unique<FinishedDrag>();
}

}  // namespace platform
