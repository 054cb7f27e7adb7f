// A drop target for the drag-out checks: an XdndAware window that takes
// drops either by direct save (it names a place, given with --direct-save
// URI) or as text/uri-list, and prints what it received, one line each:
//   ready <window>         mapped and waiting
//   enter <types...>       a drag came in
//   direct-save <reply>    the source's answer: S, E or F, or "none"
//   uri <uri> present|missing   one line of the list, and whether that file
//                          is there; "uri-list none" when refused
//   early-direct-save <reply>   with --early: the answer to a direct save
//                          asked for at the first position, before any drop
// --silent answers nothing at all (a dead target); --geometry X,Y,W,H.
// Gives up after a minute without a drop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* display = nullptr;
Window window = 0;

Atom atom(const char* name) { return XInternAtom(display, name, False); }

std::string atom_name(Atom a) {
  char* name = XGetAtomName(display, a);
  std::string text = name ? name : "?";
  if (name) XFree(name);
  return text;
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void send(Window to, Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(window);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, to, False, NoEventMask, &event);
  XFlush(display);
}

// Waits for the answer to a conversion; the property's bytes, or none.
bool convert(Atom selection, Atom target, Time time, std::string& out) {
  const Atom property = atom("ULMORA_TARGET_DATA");
  XConvertSelection(display, selection, target, property, window, time);
  XFlush(display);
  for (int waited = 0; waited < 400; ++waited) {
    XEvent event;
    while (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
      if (event.xselection.property == None) return false;
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                         &data);
      out.assign(data ? reinterpret_cast<char*>(data) : "", data ? count : 0);
      if (data) XFree(data);
      return true;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  return false;
}

// The local path of a file:// URI, decoded; empty for anything else.
std::string local_path(const std::string& uri) {
  if (uri.rfind("file:///", 0) != 0) return {};
  std::string path;
  for (std::size_t i = 7; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      path += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string save_uri;
  bool silent = false;
  bool early = false;
  int x = 0, y = 0, w = 200, h = 200;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--direct-save") && i + 1 < argc) save_uri = argv[++i];
    else if (!std::strcmp(argv[i], "--silent")) silent = true;
    else if (!std::strcmp(argv[i], "--early")) early = true;
    else if (!std::strcmp(argv[i], "--geometry") && i + 1 < argc) std::sscanf(argv[++i], "%d,%d,%d,%d", &x, &y, &w, &h);
  }
  display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0x336699;
  attributes.event_mask = StructureNotifyMask | PropertyChangeMask;
  window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                         0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, window, "drop target");
  const Atom version = 5;
  XChangeProperty(display, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  XMapWindow(display, window);
  XSync(display, False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  say("ready " + std::to_string(window));

  const Atom enter = atom("XdndEnter"), position = atom("XdndPosition"), drop = atom("XdndDrop"),
             status = atom("XdndStatus"), finished = atom("XdndFinished"), copy = atom("XdndActionCopy"),
             direct_save = atom("XdndDirectSave0"), uri_list = atom("text/uri-list"),
             selection = atom("XdndSelection");
  bool offers_direct_save = false;
  for (int idle = 0;;) {
    if (XPending(display) == 0) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      if (poll(&fd, 1, 100) == 0 && ++idle > 600) return 3;  // a minute without a drop
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage) continue;
    const XClientMessageEvent& client = event.xclient;
    const auto source = static_cast<Window>(client.data.l[0]);
    if (client.message_type == enter) {
      std::string line = "enter";
      offers_direct_save = false;
      for (int i = 2; i < 5; ++i) {
        const auto type = static_cast<Atom>(client.data.l[i]);
        if (type == None) continue;
        if (type == direct_save) offers_direct_save = true;
        line += " " + atom_name(type);
      }
      say(line);
    } else if (client.message_type == position && !silent) {
      if (early && offers_direct_save && !save_uri.empty()) {
        early = false;
        XChangeProperty(display, source, direct_save, atom("text/plain"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(save_uri.data()), static_cast<int>(save_uri.size()));
        std::string reply;
        say(convert(selection, direct_save, static_cast<Time>(client.data.l[3]), reply) ? "early-direct-save " + reply
                                                                                        : "early-direct-save none");
      }
      send(source, status, 1, 0, 0, static_cast<long>(copy));
    } else if (client.message_type == drop && !silent) {
      const auto time = static_cast<Time>(client.data.l[2]);
      if (!save_uri.empty() && offers_direct_save) {
        XChangeProperty(display, source, direct_save, atom("text/plain"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(save_uri.data()), static_cast<int>(save_uri.size()));
        std::string reply;
        say(convert(selection, direct_save, time, reply) ? "direct-save " + reply : "direct-save none");
      } else {
        std::string list;
        if (convert(selection, uri_list, time, list)) {
          std::size_t start = 0;
          while (start < list.size()) {
            std::size_t end = list.find("\r\n", start);
            if (end == std::string::npos) end = list.size();
            if (end > start) {
              const std::string uri = list.substr(start, end - start);
              struct stat file {};
              const std::string path = local_path(uri);
              say("uri " + uri + (!path.empty() && lstat(path.c_str(), &file) == 0 ? " present" : " missing"));
            }
            start = end + 2;
          }
        } else {
          say("uri-list none");
        }
      }
      send(source, finished, 1, static_cast<long>(copy), 0, 0);
      XSync(display, False);
      return 0;
    }
  }
}
