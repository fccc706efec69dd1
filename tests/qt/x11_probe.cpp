/*
 * Reads window state from an X server and drives windows through one connection that the class
 * opens and closes itself. The readers fetch a property or geometry, copy it into plain values and
 * give Xlib's buffer back, and a failed read comes back as zeros or an empty result. Requests to
 * the window manager go as client messages to the root window, and those calls return before the
 * manager has acted, so a caller has to poll the readers for the effect. Input is made either
 * through libXtst, loaded at run time, or as events sent straight to a window.
 */
#include "tests/qt/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace zek::qt::testing {
namespace {

// The header keeps the connection as a void pointer so that it needs no Xlib include; this cast is
// where the real type comes back.
Display* D(void* d) { return static_cast<Display*>(d); }

}  // namespace

// A null name makes Xlib read DISPLAY. On failure the pointer stays null and the other methods do
// not test it, so connected() has to be true before they are called.
X11Probe::X11Probe() : display_(XOpenDisplay(nullptr)) {}

X11Probe::~X11Probe() {
  if (display_ != nullptr) XCloseDisplay(D(display_));
}

long X11Probe::WmState(XWindow w) {
  Atom wm_state = XInternAtom(D(display_), "WM_STATE", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long state = 0;
  // The property's type is the WM_STATE atom itself, not a predefined type. Offset and length
  // count 32-bit units, so 0 and 2 ask for the first two items.
  if (XGetWindowProperty(D(display_), w, wm_state, 0, 2, False, wm_state, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && count >= 1 && format == 32) {
    // Xlib hands format 32 items over as C longs, 8 bytes each on 64-bit Linux, so the buffer must
    // be read as long and not as a 32-bit type.
    state = reinterpret_cast<long*>(data)[0];
  }
  // Freed outside the test above because Xlib can allocate a buffer even when the property has no
  // items or the checks reject it.
  if (data != nullptr) XFree(data);
  return state;
}

SizeHints X11Probe::NormalHints(XWindow w) {
  XSizeHints h{};
  long supplied = 0;
  SizeHints out;
  // Without the property the result keeps its defaults: all flags false, all sizes 0. When it is
  // present, a size means something only if its has_ flag is set.
  if (!XGetWMNormalHints(D(display_), w, &h, &supplied)) return out;
  out.has_min = (h.flags & PMinSize) != 0;
  out.has_max = (h.flags & PMaxSize) != 0;
  out.has_base = (h.flags & PBaseSize) != 0;
  out.has_inc = (h.flags & PResizeInc) != 0;
  out.min_width = h.min_width;
  out.min_height = h.min_height;
  out.max_width = h.max_width;
  out.max_height = h.max_height;
  out.base_width = h.base_width;
  out.base_height = h.base_height;
  out.width_inc = h.width_inc;
  out.height_inc = h.height_inc;
  return out;
}

namespace {

// A window list property of the root window.
std::vector<XWindow> RootWindowList(Display* d, const char* property) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<XWindow> out;
  // Reads at most 1024 windows. A property of another type gives a count of 0, and so an empty
  // list.
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, property, False), 0, 1024, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    auto* windows = reinterpret_cast<Window*>(data);
    out.assign(windows, windows + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

}  // namespace

std::vector<XWindow> X11Probe::Clients() { return RootWindowList(D(display_), "_NET_CLIENT_LIST"); }

std::string X11Probe::Name(XWindow w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  // The length is in 32-bit units, so 256 allows up to 1024 bytes of name. For this 8-bit property
  // count is in bytes, which is why it can serve as the string's length.
  if (XGetWindowProperty(D(display_), w, XInternAtom(D(display_), "_NET_WM_NAME", False), 0, 256,
                         False, XInternAtom(D(display_), "UTF8_STRING", False), &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return name;
}

X11Probe::Box X11Probe::ClientBox(XWindow w) {
  Box b;
  Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(D(display_), w, &root, &x, &y, &width, &height, &border, &depth)) return b;
  Window child = 0;
  // XGetGeometry gives x and y relative to the parent, which is the frame once a window manager
  // has reparented the window. Translating the window's own origin gives root coordinates: a
  // client at 1,20 inside a borderless frame at 100,100 yields 101,120.
  XTranslateCoordinates(D(display_), w, root, 0, 0, &x, &y, &child);
  b.x = x;
  b.y = y;
  b.width = static_cast<int>(width);
  b.height = static_cast<int>(height);
  return b;
}

X11Probe::Box X11Probe::FrameExtents(XWindow w) {
  Box b;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(D(display_), w, XInternAtom(D(display_), "_NET_FRAME_EXTENTS", False), 0,
                         4, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && count == 4) {
    // The property's order is left, right, top, bottom, which is not the order of Box's fields: 1,
    // 2, 20, 5 becomes x 1, width 2, y 20, height 5.
    auto* v = reinterpret_cast<long*>(data);
    b.x = static_cast<int>(v[0]);       // left
    b.width = static_cast<int>(v[1]);   // right
    b.y = static_cast<int>(v[2]);       // top
    b.height = static_cast<int>(v[3]);  // bottom
  }
  if (data != nullptr) XFree(data);
  return b;
}

namespace {

// Sends a format 32 client message about w to the root window. The window travels inside the
// event, while the destination is the root.
void SendToRoot(Display* d, Window w, const char* message, long l0, long l1, long l2, long l3,
                long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  // The two substructure masks deliver the event to clients that selected them on the root, which
  // a window manager must do to manage windows. XFlush only pushes the request out and does not
  // wait for it to be handled.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

}  // namespace

void X11Probe::CloseWindow(XWindow w) {
  // The timestamp comes first and the source second here; _NET_ACTIVE_WINDOW takes them the other
  // way round.
  SendToRoot(D(display_), w, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0, 0);
}

void X11Probe::ActivateWindow(XWindow w) {
  SendToRoot(D(display_), w, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0, 0);
}

void X11Probe::IconifyWindow(XWindow w) {
  SendToRoot(D(display_), w, "WM_CHANGE_STATE", IconicState, 0, 0, 0, 0);
}

void X11Probe::MaximizeWindow(XWindow w) {
  Display* d = D(display_);
  // One message carries both directions, so the window manager gets a single request for a full
  // maximise. The source indication follows the two atoms.
  SendToRoot(d, w, "_NET_WM_STATE", 1 /* add */,
             static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
             static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2, 0);
}

XWindow X11Probe::Root() { return DefaultRootWindow(D(display_)); }

std::vector<XWindow> X11Probe::Stacking() {
  return RootWindowList(D(display_), "_NET_CLIENT_LIST_STACKING");
}

XWindow X11Probe::TransientFor(XWindow w) {
  Window parent = 0;
  if (!XGetTransientForHint(D(display_), w, &parent)) return 0;
  return parent;
}

std::vector<long> X11Probe::MotifHints(XWindow w) {
  Atom hints = XInternAtom(D(display_), "_MOTIF_WM_HINTS", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> out;
  // The hints use their own atom as type. Up to five items are read, and the vector is as long as
  // the property, so check its size before indexing.
  if (XGetWindowProperty(D(display_), w, hints, 0, 5, False, hints, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32) {
    auto* v = reinterpret_cast<long*>(data);
    out.assign(v, v + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

std::vector<std::string> X11Probe::AtomNames(XWindow w, const char* property) {
  Display* d = D(display_);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<std::string> out;
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      // Each name costs a round trip to the server and is a separate Xlib allocation, copied and
      // then freed here.
      char* name = XGetAtomName(d, atoms[i]);
      if (name != nullptr) {
        out.emplace_back(name);
        XFree(name);
      }
    }
  }
  if (data != nullptr) XFree(data);
  return out;
}

XWindow X11Probe::SupportingWmCheck() {
  std::vector<XWindow> check = RootWindowList(D(display_), "_NET_SUPPORTING_WM_CHECK");
  return check.size() == 1 ? check[0] : 0;
}

void X11Probe::SetSupportingWmCheck(XWindow w) {
  Display* d = D(display_);
  // Xlib reads format 32 data through a pointer to long-sized items, so the id is copied into a
  // Window whose address can be passed.
  Window value = w;
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
  // XSync waits until the server has processed the request, so another client can see the new
  // value as soon as this returns.
  XSync(d, False);
}

XWindow X11Probe::MakeWmCheckWindow(const char* name) {
  Display* d = D(display_);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
  // The window's property points to itself, which is how clients tell a live check window from a
  // stale id. The root does not point to it until SetSupportingWmCheck is called with the returned
  // id.
  XChangeProperty(d, w, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&w), 1);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(name),
                  static_cast<int>(strlen(name)));
  XSync(d, False);
  return w;
}

XWindow X11Probe::MakePanel(int left, int right, int top, int bottom) {
  Display* d = D(display_);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
  // Type and strut are set before the window is mapped, so they are already there when the window
  // manager first looks at it.
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dock), 1);
  long strut[4] = {left, right, top, bottom};
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(strut), 4);
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

void X11Probe::DestroyWindow(XWindow w) {
  XDestroyWindow(D(display_), w);
  XSync(D(display_), False);
}

namespace {

// libXtst ships without its headers here; its two calls are taken by name.
struct XTest {
  int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*button)(Display*, unsigned int, Bool, unsigned long) = nullptr;
  int (*key)(Display*, unsigned int, Bool, unsigned long) = nullptr;
};

// The library is loaded once, on the first call, and never closed, so the function pointers stay
// valid. The result is null unless all three functions were found, so callers test one pointer
// only.
const XTest* LoadXTest() {
  static const XTest loaded = [] {
    XTest t;
    if (void* xtst = dlopen("libXtst.so.6", RTLD_NOW)) {
      t.motion = reinterpret_cast<decltype(t.motion)>(dlsym(xtst, "XTestFakeMotionEvent"));
      t.button = reinterpret_cast<decltype(t.button)>(dlsym(xtst, "XTestFakeButtonEvent"));
      t.key = reinterpret_cast<decltype(t.key)>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
    return t;
  }();
  return loaded.motion != nullptr && loaded.button != nullptr && loaded.key != nullptr ? &loaded
                                                                                       : nullptr;
}

}  // namespace

bool X11Probe::Drag(int from_x, int from_y, int to_x, int to_y) {
  const XTest* xtest = LoadXTest();
  if (xtest == nullptr) return false;
  auto motion = xtest->motion;
  auto button = xtest->button;
  Display* d = D(display_);
  // Screen -1 means the screen the pointer is on. The pointer must be at the start before the
  // button goes down, or the press would land elsewhere.
  motion(d, -1, from_x, from_y, 0);
  XSync(d, False);
  // XSync covers only the server; the pauses give the application and window manager time to react
  // between steps.
  usleep(50000);
  button(d, 1, True, 0);
  XSync(d, False);
  usleep(50000);
  // In steps, as a hand moves.
  for (int i = 1; i <= 10; ++i) {
    // Multiplying before dividing keeps the integer steps even and makes the last one exact: from
    // 100 to 150, step 3 gives 115 and step 10 gives 150.
    motion(d, -1, from_x + (to_x - from_x) * i / 10, from_y + (to_y - from_y) * i / 10, 0);
    XSync(d, False);
    usleep(20000);
  }
  button(d, 1, False, 0);
  XSync(d, False);
  return true;
}

// With equal end points all the motions stay on the spot, leaving a press and a release there. The
// pauses still apply, about 300 ms in all.
bool X11Probe::Click(int x, int y) { return Drag(x, y, x, y); }

bool X11Probe::PressKey(const char* keysym, const char* modifier) {
  const XTest* xtest = LoadXTest();
  if (xtest == nullptr) return false;
  Display* d = D(display_);
  KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
  KeyCode held = modifier != nullptr ? XKeysymToKeycode(d, XStringToKeysym(modifier)) : 0;
  // Keycode 0 means an unknown name or a keysym the keyboard lacks. Both are checked before
  // anything is pressed, so a failure cannot leave the modifier held down.
  if (code == 0 || (modifier != nullptr && held == 0)) return false;
  if (held != 0) xtest->key(d, held, True, 0);
  xtest->key(d, code, True, 0);
  xtest->key(d, code, False, 0);
  // The modifier is released last, so that it covers both the press and the release of the key.
  if (held != 0) xtest->key(d, held, False, 0);
  XSync(d, False);
  return true;
}

void X11Probe::SendKey(XWindow w, const char* keysym) {
  Display* d = D(display_);
  XKeyEvent e{};
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.subwindow = None;
  e.time = CurrentTime;
  e.same_screen = True;
  e.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
  e.type = KeyPress;
  // This goes to w whatever has the input focus and needs no test extension, but the server marks
  // it as a sent event, which some programs ignore. The modifier state is zero.
  XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
  e.type = KeyRelease;
  XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
  XFlush(d);
}

}  // namespace zek::qt::testing
