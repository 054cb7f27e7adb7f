// Dragging out of the window on X11: the source side of XDND (version 5)
// with the direct-save extension XdndDirectSave0. GLFW has no drag source
// and reads every event of its own connection, so the drag runs on a
// connection and a thread of its own, holding the pointer for its length;
// the protocol's decisions are xdnd_machine's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/file_drag.h"
#include "platform/posix/gui/xdnd_machine.h"
#include "platform/posix/gui/xdnd_uri.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using xdnd::Clock;

// A window can go away between two questions about it; those errors belong
// to the drag and end nothing. Errors of other connections go on to the
// handler that was there before.
std::atomic<Display*> g_drag_display{nullptr};
XErrorHandler g_previous_handler = nullptr;

int drag_error_handler(Display* display, XErrorEvent* error) {
  if (display == g_drag_display.load()) return 0;
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}

constexpr unsigned int kGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// A target that asked for the files after the drop waits this long at most.
constexpr auto kFilesWait = 120s;

struct Atoms {
  Atom aware, proxy, enter, position, status, leave, drop, finished, selection, type_list, action_copy,
      direct_save, uri_list, text_plain, targets, timestamp;
};

Atoms intern_atoms(Display* display) {
  const char* names[] = {"XdndAware",    "XdndProxy",       "XdndEnter",       "XdndPosition",
                         "XdndStatus",   "XdndLeave",       "XdndDrop",        "XdndFinished",
                         "XdndSelection", "XdndTypeList",   "XdndActionCopy",  "XdndDirectSave0",
                         "text/uri-list", "text/plain",     "TARGETS",         "_ULMORA_DRAG_TIME"};
  std::array<Atom, std::size(names)> atoms{};
  XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms.data());
  return Atoms{atoms[0], atoms[1], atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6],  atoms[7],
               atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13], atoms[14], atoms[15]};
}

class XdndDrag final : public FileDrag {
 public:
  XdndDrag(Window origin, std::string save_name, FileDragHandlers handlers)
      : origin_(origin), save_name_(std::move(save_name)), handlers_(std::move(handlers)) {
    thread_ = std::thread([this] { run(); });
  }
  ~XdndDrag() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void provide_files(std::vector<std::filesystem::path> files) override {
    std::lock_guard lock(files_lock_);
    files_ = std::move(files);
  }

 private:
  void run();
  DragEnd drag();
  bool open();
  void close();
  Time server_time();
  bool grab();
  void ungrab();
  std::optional<xdnd::Target> target_at(int x, int y);
  std::optional<xdnd::Target> aware(Window window);
  void send(const std::vector<xdnd::Message>& messages);
  void handle(XEvent& event, xdnd::Machine& machine);
  void answer(const XSelectionRequestEvent& request, xdnd::Machine& machine);
  void reply(const XSelectionRequestEvent& request, Atom type, int format, const void* data, int count);
  void refuse(const XSelectionRequestEvent& request) { reply(request, None, 8, nullptr, -1); }
  void serve_waiting_requests(xdnd::Machine& machine);
  void release_origin();

  const Window origin_;
  const std::string save_name_;
  FileDragHandlers handlers_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex files_lock_;
  std::optional<std::vector<std::filesystem::path>> files_;

  // The drag thread's own.
  Display* display_ = nullptr;
  Window root_ = 0;
  Window source_ = 0;
  Cursor cursor_ = 0;          // over a target that takes the drop
  Cursor refused_cursor_ = 0;  // anywhere else
  bool shows_accepted_ = false;
  Atoms atoms_{};
  Time time_ = CurrentTime;
  bool grabbed_ = false;
  bool origin_released_ = false;
  std::optional<std::string> save_reply_;  // "S" or "E" once a direct-save target asked
  bool files_asked_ = false;
  Clock::time_point files_asked_at_{};
  std::vector<XSelectionRequestEvent> waiting_;
};

void XdndDrag::run() {
  const DragEnd end = open() ? drag() : DragEnd::Failed;
  close();
  if (handlers_.ended) handlers_.ended(end);
}

bool XdndDrag::open() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return false;
  g_drag_display = display_;
  root_ = DefaultRootWindow(display_);
  atoms_ = intern_atoms(display_);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  source_ = XCreateWindow(display_, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                          CWOverrideRedirect | CWEventMask, &attributes);
  const Atom types[] = {atoms_.direct_save, atoms_.uri_list};
  XChangeProperty(display_, source_, atoms_.type_list, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types), 2);
  XChangeProperty(display_, source_, atoms_.direct_save, atoms_.text_plain, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(save_name_.data()), static_cast<int>(save_name_.size()));
  time_ = server_time();
  XSetSelectionOwner(display_, atoms_.selection, source_, time_);
  if (XGetSelectionOwner(display_, atoms_.selection) != source_) return false;
  cursor_ = XCreateFontCursor(display_, XC_hand2);
  refused_cursor_ = XCreateFontCursor(display_, XC_circle);
  return grab();
}

void XdndDrag::close() {
  if (!display_) return;
  ungrab();
  release_origin();
  for (const XSelectionRequestEvent& request : waiting_) refuse(request);
  waiting_.clear();
  if (cursor_) XFreeCursor(display_, cursor_);
  if (refused_cursor_) XFreeCursor(display_, refused_cursor_);
  if (source_) XDestroyWindow(display_, source_);
  XSync(display_, False);
  g_drag_display = nullptr;
  XCloseDisplay(display_);
  display_ = nullptr;
}

// The server's time now: the time stamp of a property change of our own.
Time XdndDrag::server_time() {
  XChangeProperty(display_, source_, atoms_.timestamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  const auto give_up = Clock::now() + 2s;
  while (Clock::now() < give_up) {
    if (XCheckTypedWindowEvent(display_, source_, PropertyNotify, &event) && event.xproperty.atom == atoms_.timestamp)
      return event.xproperty.time;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, 20);
  }
  return CurrentTime;
}

bool XdndDrag::grab() {
  // Our window let go of the pointer just before; the server may not have
  // seen that yet.
  for (int attempt = 0; attempt < 50 && !stop_; ++attempt) {
    const int pointer = XGrabPointer(display_, root_, False, kGrabMask, GrabModeAsync, GrabModeAsync, None,
                                     refused_cursor_, CurrentTime);
    if (pointer == GrabSuccess) {
      grabbed_ = true;
      // Escape cancels; without the keyboard the drag still works.
      XGrabKeyboard(display_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void XdndDrag::ungrab() {
  if (!grabbed_) return;
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XFlush(display_);
  grabbed_ = false;
}

// Our window saw the button go down but, with the pointer ours, never saw it
// come up: it is told, or it would go on thinking the button held.
void XdndDrag::release_origin() {
  if (origin_released_ || !display_) return;
  origin_released_ = true;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, origin_, &root, &child, &root_x, &root_y, &x, &y, &mask);
  XEvent event{};
  event.xbutton.type = ButtonRelease;
  event.xbutton.display = display_;
  event.xbutton.window = origin_;
  event.xbutton.root = root_;
  event.xbutton.time = time_;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.x_root = root_x;
  event.xbutton.y_root = root_y;
  event.xbutton.state = Button1Mask;
  event.xbutton.button = Button1;
  event.xbutton.same_screen = True;
  XSendEvent(display_, origin_, False, ButtonReleaseMask, &event);
  XFlush(display_);
}

std::optional<xdnd::Target> XdndDrag::aware(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, atoms_.aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success) {
    return std::nullopt;
  }
  std::optional<xdnd::Target> target;
  if (data && type == XA_ATOM && format == 32 && count == 1) {
    const int version = static_cast<int>(reinterpret_cast<unsigned long*>(data)[0]);
    target = xdnd::Target{window, window, version};
  }
  if (data) XFree(data);
  if (!target) return std::nullopt;
  // XdndProxy counts only when the proxy names itself as well.
  const auto proxy_of = [&](Window w) -> Window {
    Window found = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display_, w, atoms_.proxy, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &value) == Success &&
        value && type == XA_WINDOW && format == 32 && count == 1) {
      found = static_cast<Window>(reinterpret_cast<unsigned long*>(value)[0]);
    }
    if (value) XFree(value);
    return found;
  };
  if (const Window proxy = proxy_of(window); proxy != 0 && proxy_of(proxy) == proxy) target->proxy = proxy;
  return target;
}

// The first XdndAware window on the way from the root down to the pointer:
// the frame a window manager put around a window, or a virtual root, has
// no XdndAware of its own and is passed through.
std::optional<xdnd::Target> XdndDrag::target_at(int x, int y) {
  Window window = root_;
  for (int depth = 0; depth < 64; ++depth) {
    if (auto target = aware(window)) return target;
    Window child = 0;
    int local_x = 0, local_y = 0;
    if (!XTranslateCoordinates(display_, root_, window, x, y, &local_x, &local_y, &child) || child == 0)
      return std::nullopt;
    window = child;
  }
  return std::nullopt;
}

void XdndDrag::send(const std::vector<xdnd::Message>& messages) {
  for (const xdnd::Message& message : messages) {
    XEvent event{};
    XClientMessageEvent& client = event.xclient;
    client.type = ClientMessage;
    client.display = display_;
    client.window = static_cast<Window>(message.to.window);
    client.format = 32;
    client.data.l[0] = static_cast<long>(source_);
    switch (message.what) {
      case xdnd::Send::Enter:
        client.message_type = atoms_.enter;
        client.data.l[1] = static_cast<long>(message.version) << 24;  // two types: no list to read
        client.data.l[2] = static_cast<long>(atoms_.direct_save);
        client.data.l[3] = static_cast<long>(atoms_.uri_list);
        break;
      case xdnd::Send::Position:
        client.message_type = atoms_.position;
        client.data.l[2] = (static_cast<long>(message.x) << 16) | (message.y & 0xffff);
        client.data.l[3] = static_cast<long>(time_);
        client.data.l[4] = static_cast<long>(atoms_.action_copy);
        break;
      case xdnd::Send::Leave:
        client.message_type = atoms_.leave;
        break;
      case xdnd::Send::Drop:
        client.message_type = atoms_.drop;
        client.data.l[2] = static_cast<long>(time_);
        break;
    }
    XSendEvent(display_, static_cast<Window>(message.to.proxy), False, NoEventMask, &event);
  }
  if (!messages.empty()) XFlush(display_);
}

void XdndDrag::reply(const XSelectionRequestEvent& request, Atom type, int format, const void* data, int count) {
  XEvent event{};
  XSelectionEvent& notify = event.xselection;
  notify.type = SelectionNotify;
  notify.display = display_;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.time = request.time;
  // Clients too old to name a property get the target's name.
  const Atom property = request.property != None ? request.property : request.target;
  if (count >= 0) {
    XChangeProperty(display_, request.requestor, property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), count);
    notify.property = property;
  } else {
    notify.property = None;
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, &event);
  XFlush(display_);
}

void XdndDrag::answer(const XSelectionRequestEvent& request, xdnd::Machine& machine) {
  if (request.selection != atoms_.selection) {
    refuse(request);
    return;
  }
  machine.target_active(Clock::now());
  if (request.target == atoms_.targets) {
    const Atom offered[] = {atoms_.targets, atoms_.direct_save, atoms_.uri_list};
    reply(request, XA_ATOM, 32, offered, 3);
  } else if (request.target == atoms_.direct_save) {
    if (!machine.dropped()) {
      // Nothing is written anywhere before the user lets go over a target.
      refuse(request);
      return;
    }
    if (!save_reply_) {
      // The target wrote where it wants the file into our window's property.
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      std::string uri;
      if (XGetWindowProperty(display_, source_, atoms_.direct_save, 0, 16384, False, AnyPropertyType, &type, &format,
                             &count, &after, &data) == Success &&
          data && format == 8 && after == 0) {
        uri.assign(reinterpret_cast<const char*>(data), count);
      }
      if (data) XFree(data);
      char host[256] = {};
      if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
      const std::filesystem::path folder = xdnd::checked_save_folder(uri, host);
      save_reply_ = folder.empty() ? "E" : "S";
      if (!folder.empty() && handlers_.save_into) handlers_.save_into(folder);
      if (folder.empty() && handlers_.place_refused) handlers_.place_refused(uri.substr(0, 512));
    }
    reply(request, atoms_.text_plain, 8, save_reply_->data(), 1);
  } else if (request.target == atoms_.uri_list) {
    if (!machine.dropped()) {
      // Before the drop nothing is taken out: the target may still be passed by.
      refuse(request);
      return;
    }
    waiting_.push_back(request);
    if (!files_asked_) {
      files_asked_ = true;
      files_asked_at_ = Clock::now();
      if (handlers_.files_wanted) handlers_.files_wanted();
    }
    serve_waiting_requests(machine);
  } else {
    refuse(request);
  }
}

void XdndDrag::serve_waiting_requests(xdnd::Machine& machine) {
  if (waiting_.empty()) return;
  std::optional<std::vector<std::filesystem::path>> files;
  {
    std::lock_guard lock(files_lock_);
    files = files_;
  }
  if (!files) {
    if (Clock::now() - files_asked_at_ > kFilesWait) {
      for (const XSelectionRequestEvent& request : waiting_) refuse(request);
      waiting_.clear();
    } else {
      // The target waits for us, not the other way round.
      machine.target_active(Clock::now());
    }
    return;
  }
  const std::string list = xdnd::uri_list(*files);
  // One request's worth at most; a list longer than that is refused.
  const long room = XMaxRequestSize(display_) * 4 - 256;
  for (const XSelectionRequestEvent& request : waiting_) {
    if (files->empty() || static_cast<long>(list.size()) > room)
      refuse(request);
    else
      reply(request, atoms_.uri_list, 8, list.data(), static_cast<int>(list.size()));
  }
  waiting_.clear();
}

void XdndDrag::handle(XEvent& event, xdnd::Machine& machine) {
  const auto now = Clock::now();
  switch (event.type) {
    case MotionNotify: {
      // Only the newest of the positions in a row matters; a release
      // after one is still handled where it happened.
      XEvent next;
      while (XPending(display_) > 0 && XPeekEvent(display_, &next) == 1 && next.type == MotionNotify)
        XNextEvent(display_, &event);
      time_ = event.xmotion.time;
      send(machine.pointer_at(target_at(event.xmotion.x_root, event.xmotion.y_root), event.xmotion.x_root,
                              event.xmotion.y_root, now));
      break;
    }
    case ButtonRelease:
      if (event.xbutton.button != Button1) break;
      time_ = event.xbutton.time;
      send(machine.released(now));
      break;
    case KeyPress:
      if (XLookupKeysym(&event.xkey, 0) == XK_Escape) send(machine.escape());
      break;
    case ClientMessage: {
      const XClientMessageEvent& client = event.xclient;
      const auto from = static_cast<xdnd::WindowId>(client.data.l[0]);
      if (client.message_type == atoms_.status) {
        send(machine.status(from, (client.data.l[1] & 1) != 0, now));
      } else if (client.message_type == atoms_.finished) {
        machine.finished(from);
      }
      break;
    }
    case SelectionRequest:
      answer(event.xselectionrequest, machine);
      break;
    default:
      break;
  }
}

DragEnd XdndDrag::drag() {
  xdnd::Machine machine(origin_);
  {
    Window root = 0, child = 0;
    int x = 0, y = 0, local_x = 0, local_y = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, root_, &root, &child, &x, &y, &local_x, &local_y, &mask);
    // Let go already: there is nothing to drag.
    if ((mask & Button1Mask) == 0) return DragEnd::NoTarget;
    send(machine.pointer_at(target_at(x, y), x, y, Clock::now()));
  }
  while (machine.ending() == xdnd::Ending::Running) {
    if (stop_) {
      send(machine.escape());
      break;
    }
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      handle(event, machine);
    }
    serve_waiting_requests(machine);
    send(machine.tick(Clock::now()));
    // The pointer says whether letting go here would drop.
    const bool accepted = machine.accepted() && machine.target().has_value();
    if (grabbed_ && accepted != shows_accepted_) {
      shows_accepted_ = accepted;
      XChangeActivePointerGrab(display_, kGrabMask, accepted ? cursor_ : refused_cursor_, CurrentTime);
      XFlush(display_);
    }
    if (machine.released_pointer()) {
      ungrab();
      release_origin();
    }
    if (machine.ending() != xdnd::Ending::Running) break;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&fd, 1, 50);
  }
  switch (machine.ending()) {
    case xdnd::Ending::Finished: return DragEnd::Dropped;
    case xdnd::Ending::TimedOut: return DragEnd::TimedOut;
    case xdnd::Ending::NoTarget: return DragEnd::NoTarget;
    case xdnd::Ending::Cancelled:
    case xdnd::Ending::Running: return DragEnd::Cancelled;
  }
  return DragEnd::Cancelled;
}

}  // namespace

bool file_drag_needs_files_at_drop() { return false; }

std::unique_ptr<FileDrag> start_file_drag(std::uintptr_t origin, std::string save_name, FileDragHandlers handlers) {
  if (origin == 0) return nullptr;
  // Set here, on the interface thread, before the drag's connection exists.
  if (XErrorHandler previous = XSetErrorHandler(drag_error_handler); previous != drag_error_handler)
    g_previous_handler = previous;
  return std::make_unique<XdndDrag>(static_cast<Window>(origin), std::move(save_name), std::move(handlers));
}

}  // namespace platform
