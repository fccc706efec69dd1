#!/usr/bin/env python3
"""zek.exe under Wine with openbox managing the screen, as a user runs it.

    window_manager_test.py WINE ZEK_EXE

runs on the display that tests/qt/with-display.sh brings up with openbox.
Wine hands the windows' styles to the window manager as X11 hints; this
reads back what the main window and the settings dialog pass and what
openbox makes of them (_NET_WM_ALLOWED_ACTIONS, which its title bar and its
own window menu follow) and where it puts the dialog, and opens the program's window menu on the main
window's surface, where openbox's title bar keeps the window menu and
Alt+Space to itself. Keys and clicks go in through the XTest extension.

Openbox offers minimise on every window that Wine types normal or dialog,
whatever the Motif hints say, and Wine does not tell the program when such a
window without a minimise button is minimised: the README's note on Windows
under Wine says so, and this test holds that note to what happens.
"""
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

MAIN_CAPTION = "ツヌギ単語検索ユーティリティ"
SETTINGS_CAPTION = "ツヌギ単語検索ユーティリティの設定"

# _MOTIF_WM_HINTS bits, as window managers read them.
MWM_FUNCTIONS_GIVEN, MWM_DECORATIONS_GIVEN = 1, 2
MWM_FUNC_RESIZE, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = (
    2, 4, 8, 16, 32)
MWM_DECOR_BORDER, MWM_DECOR_RESIZEH, MWM_DECOR_TITLE, MWM_DECOR_MENU = 2, 4, 8, 16
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64


def xprop(*args):
    return subprocess.run(["xprop", *args], capture_output=True, text=True).stdout


def atoms(window, prop):
    """The atom names of a window's ATOM property, empty when not set."""
    out = xprop("-id", window, prop)
    if "=" not in out:
        return []
    return [a.strip() for a in out.split("=", 1)[1].split(",") if a.strip()]


def motif_hints(window):
    out = xprop("-id", window, "_MOTIF_WM_HINTS")
    return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]


def clients():
    return re.findall(r"0x[0-9a-f]+", xprop("-root", "_NET_CLIENT_LIST").split("#", 1)[-1])


def name_of(window):
    m = re.search(r'= "(.*)"', xprop("-id", window, "_NET_WM_NAME"))
    return m.group(1) if m else None


def wait_for(what, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        got = what()
        if got:
            return got
        time.sleep(0.1)
    return None


def client_named(caption, timeout=20.0):
    return wait_for(lambda: next((w for w in clients() if name_of(w) == caption), None), timeout)


def geometry(window):
    """The window's client area on the screen: x, y, width, height."""
    out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    value = {k: int(re.search(k + r":\s+(-?\d+)", out).group(1))
             for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"],
            value["Height"])


def viewable_override_redirect_windows():
    """The top-level windows no window manager frames (menus), as they are mapped now."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    found = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M):
        info = subprocess.run(["xwininfo", "-id", window, "-stats"], capture_output=True,
                              text=True).stdout
        if "IsViewable" in info and "Override Redirect State: yes" in info:
            found.append(window)
    return found


class Input:
    """Keys and clicks as a user's, through the XTest extension."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        for f in (self.xtst.XTestFakeKeyEvent, self.xtst.XTestFakeButtonEvent):
            f.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def key(self, *names):
        """Presses the keys in order and lets them go in reverse (a chord)."""
        codes = [self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(n.encode()))
                 for n in names]
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XSync(self.display, 0)
        time.sleep(0.2)

    def click(self, x, y, button=1):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.display, button, 1, 0)
        self.x11.XSync(self.display, 0)
        time.sleep(0.05)
        self.xtst.XTestFakeButtonEvent(self.display, button, 0, 0)
        self.x11.XSync(self.display, 0)
        time.sleep(0.2)


class WineUnderOpenbox(unittest.TestCase):
    wine = None
    zek = None

    @classmethod
    def setUpClass(cls):
        manager = xprop("-root", "_NET_SUPPORTING_WM_CHECK")
        check = re.search(r"0x[0-9a-f]+", manager)
        if check is None or name_of(check.group(0)) != "Openbox":
            raise unittest.SkipTest("openbox does not manage this display")
        cls.scratch = tempfile.TemporaryDirectory(prefix="zek-wine-wm-")
        env = dict(os.environ)
        env.update(LC_ALL="ja_JP.UTF-8", WINEDEBUG=env.get("WINEDEBUG", "-all"),
                   WINEDLLOVERRIDES="mscoree,mshtml=",
                   WINEPREFIX=env.get("ZEK_GUI_WINEPREFIX", cls.scratch.name + "/prefix"))
        os.makedirs(env["WINEPREFIX"], exist_ok=True)
        cls.env = env
        # A server left from an earlier run would keep the windows on its display.
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env, capture_output=True)
        # The other window suites share this prefix with Wine's windows
        # unmanaged (run-under-wine.sh sets that again when it finds it off),
        # and the screenshot tool leaves them undecorated; these tests are of
        # the windows as openbox manages and frames them.
        for name in ("Managed", "Decorated"):
            subprocess.run([cls.wine, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", name,
                            "/t", "REG_SZ", "/d", "Y", "/f"], env=env, capture_output=True)
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)  # read at its start
        subprocess.run(["wineserver", "-w"], env=env, capture_output=True)
        cls.program = subprocess.Popen([cls.wine, cls.zek], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.input = Input()
        cls.main = client_named(MAIN_CAPTION, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.input.close()
        subprocess.run(["wineserver", "-k"], env=cls.env, capture_output=True)
        cls.program.wait(timeout=30)
        cls.scratch.cleanup()

    def setUp(self):
        self.assertIsNotNone(self.main, "the main window did not come up")
        # Focused by openbox, as it takes every new window on.
        self.assertTrue(wait_for(lambda: self.main in xprop("-root", "_NET_ACTIVE_WINDOW")))

    def check_fixed_frame(self, window):
        """Title bar with the window menu and a close button, nothing else."""
        flags, functions, decorations = motif_hints(window)[:3]
        self.assertTrue(flags & MWM_FUNCTIONS_GIVEN and flags & MWM_DECORATIONS_GIVEN)
        self.assertEqual(functions, MWM_FUNC_MOVE | MWM_FUNC_CLOSE)
        self.assertEqual(decorations, MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU)
        allowed = atoms(window, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MOVE"):
            self.assertIn(action, allowed)
        for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                       "_NET_WM_ACTION_MAXIMIZE_VERT"):
            self.assertNotIn(action, allowed)
        # Openbox reads neither Motif bit for minimise: only a window type
        # could take it away, and Wine types windows normal or dialog only.
        self.assertIn("_NET_WM_ACTION_MINIMIZE", allowed)

    def test_1_main_window_hints(self):
        self.assertEqual(atoms(self.main, "_NET_WM_WINDOW_TYPE"), ["_NET_WM_WINDOW_TYPE_NORMAL"])
        self.assertIn("not found", xprop("-id", self.main, "WM_TRANSIENT_FOR"))
        self.check_fixed_frame(self.main)

    def test_2_settings_dialog_hints(self):
        # Tab from the term box to Config (the check boxes and Search
        # between), and Space presses it.
        for _ in range(4):
            self.input.key("Tab")
        self.input.key("space")
        dialog = client_named(SETTINGS_CAPTION)
        self.assertIsNotNone(dialog, "the settings dialog did not open")
        try:
            self.assertEqual(atoms(dialog, "_NET_WM_WINDOW_TYPE"), ["_NET_WM_WINDOW_TYPE_DIALOG"])
            self.assertIn(self.main, xprop("-id", dialog, "WM_TRANSIENT_FOR"))
            self.check_fixed_frame(dialog)
            # Where the template puts it, and openbox leaves it: its client
            # area on the main window's (its title bar over the main one's).
            self.assertEqual(geometry(dialog)[:2], geometry(self.main)[:2])
        finally:
            self.input.key("Escape")  # CANCEL
            self.assertTrue(wait_for(lambda: dialog not in clients()))

    def open_menu(self, ask):
        """The top-left corner of the menu that `ask` opens, which Escape closes again."""
        before = set(viewable_override_redirect_windows())
        ask()
        menus = wait_for(lambda: set(viewable_override_redirect_windows()) - before, timeout=10)
        self.assertTrue(menus, "no menu opened")
        try:
            (menu,) = menus
            return geometry(menu)[:2]
        finally:
            self.input.key("Escape")
            self.assertTrue(
                wait_for(lambda: not (set(viewable_override_redirect_windows()) - before)))

    def test_3_window_menu_on_the_surface_and_from_the_keyboard(self):
        x, y, width, height = geometry(self.main)
        # Between the check boxes and the buttons, above the list.
        at = (x + width * 180 // 255, y + height * 40 // 127)
        self.assertEqual(self.open_menu(lambda: self.input.click(*at, button=3)), at)
        # Shift+F10 and the Menu key on the Config button, which has the
        # focus since the settings dialog closed: the menu opens on the
        # button, at the right of the window.
        for chord in (("Shift_L", "F10"), ("Menu",)):
            mx, my = self.open_menu(lambda: self.input.key(*chord))
            self.assertTrue(x + width * 198 // 255 <= mx < x + width and y <= my < y + height // 2,
                            (chord, mx, my))

    def active(self):
        return re.findall(r"0x[0-9a-f]+", xprop("-root", "_NET_ACTIVE_WINDOW").split("#", 1)[-1])

    def stacking(self):
        """The managed windows from the bottom up."""
        out = xprop("-root", "_NET_CLIENT_LIST_STACKING").split("#", 1)[-1]
        return re.findall(r"0x[0-9a-f]+", out)

    def uncovered_point(self, window):
        """A point of `window` that the main window and its frame leave free."""
        ex, ey, ew, eh = geometry(window)
        mx, my, mw, mh = geometry(self.main)
        margin = 40  # the frame and title bar around the main window's client area
        for fy in range(1, 10):
            for fx in range(1, 10):
                x, y = ex + ew * fx // 10, ey + eh * fy // 10
                if not (mx - margin <= x < mx + mw + margin and my - margin <= y < my + mh + margin):
                    return x, y
        self.fail("the main window covers the whole editor")

    def test_4_front_and_focus_for_a_second_start_and_for_the_clipboard_watch(self):
        # A dictionary where a new user's settings look, for the watch's search.
        dic = os.path.join(self.env["WINEPREFIX"], "drive_c", "DIC")
        os.makedirs(dic, exist_ok=True)
        samples = os.path.join(os.path.dirname(__file__), "..", "..", "samples", "general.DIC")
        with open(samples, "rb") as f, open(os.path.join(dic, "general.DIC"), "wb") as out:
            out.write(f.read())
        before = set(clients())
        other = subprocess.Popen([self.wine, "notepad"], env=self.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            editor = wait_for(lambda: next(iter(set(clients()) - before), None), timeout=60)
            self.assertIsNotNone(editor, "notepad did not come up")
            self.assertTrue(wait_for(lambda: editor in self.active()))

            # A second start: the running window comes to the front. The
            # focus stays with the editor: Wine 8 asks no window manager to
            # activate a window it manages (SetForegroundWindow changes
            # only Wine's own idea of the foreground), so openbox keeps it
            # where the user put it.
            self.assertLess(self.stacking().index(self.main), self.stacking().index(editor))
            second = subprocess.run([self.wine, self.zek], env=self.env, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=60)
            self.assertEqual(second.returncode, 0)
            self.assertTrue(wait_for(lambda: self.stacking().index(self.main) >
                                     self.stacking().index(editor), timeout=10), self.stacking())
            self.assertIn(editor, self.active())
            self.input.click(*geometry(self.main)[:2])
            self.assertTrue(wait_for(lambda: self.main in self.active()))

            # The watch on, from the window menu on the window's surface.
            x, y, width, height = geometry(self.main)
            self.input.click(x + width * 180 // 255, y + height * 40 // 127, button=3)
            time.sleep(0.5)
            self.input.key("w")
            # Back to the editor, then a word copied by an X program: ZEK
            # comes above the editor, which keeps the keyboard.
            self.input.click(*self.uncovered_point(editor))
            self.assertTrue(wait_for(lambda: editor in self.active()))
            self.assertLess(self.stacking().index(self.main), self.stacking().index(editor))
            subprocess.run(["xclip", "-selection", "clipboard"], input="辞書".encode(),
                           env=self.env, timeout=10)
            self.assertTrue(wait_for(lambda: self.stacking().index(self.main) >
                                     self.stacking().index(editor), timeout=10), self.stacking())
            self.assertIn(editor, self.active())
        finally:
            other.kill()
            shutil.rmtree(dic, ignore_errors=True)


if __name__ == "__main__":
    WineUnderOpenbox.wine, WineUnderOpenbox.zek = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
