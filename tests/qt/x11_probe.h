// X11Probe: what the X server and the window manager say about windows, and
// requests to the window manager, for the tests that run under Xvfb and
// openbox. Kept apart from Qt's headers, which Xlib's macros would clash with.
#ifndef ZEK_TESTS_QT_X11_PROBE_H_
#define ZEK_TESTS_QT_X11_PROBE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace zek::qt::testing {

using XWindow = std::uint64_t;

struct SizeHints {
  bool has_min = false, has_max = false, has_base = false, has_inc = false;
  int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
  int base_width = 0, base_height = 0, width_inc = 0, height_inc = 0;
};

class X11Probe {
 public:
  // Opens its own connection to $DISPLAY.
  X11Probe();
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool connected() const { return display_ != nullptr; }
  // ICCCM WM_STATE: 1 normal, 3 iconic, 0 none.
  long WmState(XWindow w);
  SizeHints NormalHints(XWindow w);
  // _NET_CLIENT_LIST of the root window.
  std::vector<XWindow> Clients();
  // _NET_WM_NAME (UTF-8).
  std::string Name(XWindow w);
  // The window's client area on the screen, as the X server has it.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Box ClientBox(XWindow w);
  // _NET_FRAME_EXTENTS: left, right, top, bottom; all 0 when not set.
  Box FrameExtents(XWindow w);  // x = left, y = top, width = right, height = bottom
  // _NET_CLIENT_LIST_STACKING of the root window: bottom to top.
  std::vector<XWindow> Stacking();
  // WM_TRANSIENT_FOR, or 0.
  XWindow TransientFor(XWindow w);
  XWindow Root();
  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status;
  // empty when not set.
  std::vector<long> MotifHints(XWindow w);
  // Names of the atoms in a window's ATOM list property (_NET_WM_STATE,
  // _NET_WM_ALLOWED_ACTIONS, _NET_WM_WINDOW_TYPE).
  std::vector<std::string> AtomNames(XWindow w, const char* property);
  // The root window's _NET_SUPPORTING_WM_CHECK, or 0; and its setting.
  XWindow SupportingWmCheck();
  void SetSupportingWmCheck(XWindow w);
  // An unmapped window that names itself `name` as a window manager's check
  // window does (its own _NET_SUPPORTING_WM_CHECK and _NET_WM_NAME), and
  // its removal.
  XWindow MakeWmCheckWindow(const char* name);
  void DestroyWindow(XWindow w);
  // A mapped dock (a panel) that reserves the screen's edges, `left` to
  // `bottom` pixels wide (_NET_WM_STRUT), so that the window manager's work
  // area, the available area, is the rest.
  XWindow MakePanel(int left, int right, int top, int bottom);
  // Client messages to the window manager, as a pager (source 2) sends them.
  void CloseWindow(XWindow w);
  void ActivateWindow(XWindow w);
  // WM_CHANGE_STATE to IconicState: what a minimise button asks for.
  void IconifyWindow(XWindow w);
  // _NET_WM_STATE add, both maximised states: what a maximise button asks for.
  void MaximizeWindow(XWindow w);
  // A drag with the first mouse button from one screen point to another, as
  // the X server's test extension makes it (what a user's hand would do);
  // false when the server has no such extension.
  bool Drag(int from_x, int from_y, int to_x, int to_y);
  // A click of the first mouse button at a screen point, through the test
  // extension; false without it.
  bool Click(int x, int y);
  // A key press and release of the keysym named (e.g. "a", "space"), as
  // the keyboard makes it: through the test extension, to the window with
  // the input focus, with the key `modifier` names (e.g. "Control_L") held
  // when given; false without the extension.
  bool PressKey(const char* keysym, const char* modifier = nullptr);
  // A key press and release of the keysym named (e.g. "a", "Return") sent
  // to the window.
  void SendKey(XWindow w, const char* keysym);

 private:
  void* display_ = nullptr;
};

}  // namespace zek::qt::testing

#endif  // ZEK_TESTS_QT_X11_PROBE_H_
