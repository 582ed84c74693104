#!/usr/bin/env python3
"""End-to-end tests of Pelgrim.scr under Wine on an X screen (the private Xvfb
of scripts/test.sh). Each case runs a private copy of the executable, so that
its settings file is its own, drives it with xdotool and looks at the screen
with ImageMagick.

    wine_e2e.py CASE --scr build-win32/Pelgrim.scr --wine-run cmake/wine-run.sh
                     --prefix build-win32/wineprefix
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_common import (TEXTS, Failure, ProcessRig, cases_of, check, check_readable,  # noqa: E402
                        drawn_characters, main, picture, text_lines)

SAVER_WINDOW = "^PgSaver$"
# Wine starts a process in about half a second; a loaded machine takes longer.
START = 20.0


class Rig(ProcessRig):
    END = 10.0  # Wine takes longer to end a process, more so on a loaded machine
    TOOL_TIMEOUT = 60

    def __init__(self, scr, wine_run, prefix, western_prefix):
        super().__init__("pg-wine-e2e-")
        self.scr = os.path.join(self.dir, "Pelgrim.scr")
        shutil.copy2(scr, self.scr)
        self.ini = os.path.join(self.dir, "Pelgrim.INI")
        self.wine_run = wine_run
        self.prefix = prefix
        self.western_prefix = western_prefix
        self.pattern = os.path.join(self.dir, "desktop.png")
        self.picture = None
        self.texts = TEXTS["ja"]

    def western(self):
        """From here on as an English system: a Western locale, and a prefix
        made in it, as Western Windows is installed (a Japanese prefix keeps
        Japanese fonts for its title bars and boxes)."""
        self.env["PG_WINE_LOCALE"] = "en_US.UTF-8"
        self.prefix = self.western_prefix
        self.texts = TEXTS["en"]

    def title(self, what):
        return "^%s$" % self.texts[what]

    def wine(self, *args):
        return self.spawn([self.wine_run, self.prefix, *args])

    def start(self, *args):
        return self.wine(self.scr, *args)

    def windows(self, pattern):
        out = self.x("xdotool", "search", "--onlyvisible", "--name", pattern)
        return out.split()

    def wait_window(self, p, pattern, what):
        deadline = time.time() + START
        while True:
            w = self.windows(pattern)
            if w:
                return w[0]
            check(p.poll() is None, "ended before showing %s: %r" % (what, self.output(p)))
            check(time.time() < deadline, "%s did not appear" % what)
            time.sleep(0.1)

    def named(self, pattern):
        """Windows of that title, shown or not (the application window has no
        size, so it is never "visible" to xdotool)."""
        return self.x("xdotool", "search", "--name", pattern).split()

    def screen_size(self):
        m = re.search(r"dimensions:\s+(\d+)x(\d+)", self.x("xdpyinfo"))
        return int(m.group(1)), int(m.group(2))

    def paint_desktop(self):
        """A known picture over the whole X screen, in a plain X window: the
        desktop the saver copies. (Not the root's background: Wine's desktop
        process paints the root black whenever it is exposed.)"""
        if self.picture is None:
            w, h = self.screen_size()
            self.x("convert", "-size", "%dx%d" % (w, h), "-seed", "7", "plasma:", "-depth", "8",
                   self.pattern, check_rc=True)
            self.picture = subprocess.Popen(
                ["display", "-geometry", "+0+0", "-borderwidth", "0", "-title", "pg-desktop",
                 self.pattern], env=self.env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.append(self.picture)
        deadline = time.time() + START
        while self.differing(self.pattern) != 0:
            check(self.picture.poll() is None, "could not show the desktop picture")
            check(time.time() < deadline, "the desktop picture did not show")
            time.sleep(0.2)

    def screenshot(self, name):
        path = os.path.join(self.dir, name)
        self.x("import", "-window", "root", path, check_rc=True)
        return path

    def differing(self, reference):
        shot = self.screenshot("shot.png")
        r = subprocess.run(["compare", "-metric", "AE", reference, shot, "null:"],
                           capture_output=True, text=True, timeout=60)
        m = re.match(r"\s*([0-9.e+]+)", r.stderr)
        check(m is not None, "compare said %r" % r.stderr)
        return int(float(m.group(1)))

    def start_saver(self, *extra):
        self.paint_desktop()
        p = self.start("/S", *extra)
        self.wait_window(p, SAVER_WINDOW, "the saver window")
        time.sleep(1.5)  # the first frames
        check(p.poll() is None, "the saver ended by itself")
        return p

    def still_runs(self, p, wait=1.0):
        super().still_runs(p, wait)


def case_saver_shows_desktop_and_ends_on_key(rig):
    p = rig.start_saver()
    w, h = rig.screen_size()
    diff = rig.differing(rig.pattern)
    check(diff < 0.4 * w * h, "%d of %d pixels differ from the desktop" % (diff, w * h))
    check(diff > 200, "no sprites over the desktop copy (%d pixels differ)" % diff)
    # Frames after the first present only what changed; that must reach the
    # screen too, or the picture would stand still.
    first = rig.screenshot("first.png")
    time.sleep(1.0)
    moved = rig.differing(first)
    check(moved > 200, "the picture stood still (%d pixels changed in a second)" % moved)
    s = rig.settings()
    check(s == {"INTERVAL": "50", "マナ": "50"}, "settings file holds %r" % s)
    check(rig.named(rig.title("saver")), "no application window with the saver's title")
    geo = rig.x("xdotool", "getwindowgeometry", rig.windows(SAVER_WINDOW)[0])
    check("Position: 0,0 " in geo and "Geometry: %dx%d" % (w, h) in geo,
          "the saver window is not exactly the screen: %s" % geo)
    rig.x("xdotool", "key", "q")
    rig.ends(p)
    check(not rig.windows(SAVER_WINDOW), "the saver window stayed")


def case_left_click(rig):
    p = rig.start_saver()
    rig.x("xdotool", "click", "1")
    rig.ends(p)


def case_right_click(rig):
    p = rig.start_saver()
    rig.x("xdotool", "click", "3")
    rig.still_runs(p)
    rig.x("xdotool", "key", "Left")
    rig.ends(p)


def case_mouse_moves(rig):
    p = rig.start_saver()
    rig.x("xdotool", "mousemove_relative", "--", "2", "1")
    rig.still_runs(p)
    for _ in range(4):
        rig.x("xdotool", "mousemove_relative", "--", "3", "2")
        time.sleep(0.1)
    rig.ends(p)


def wait_box(rig, p, what):
    """The message box: shown with the boxes' title, and of a size (the
    application window of the dialog has the same title)."""
    deadline = time.time() + START
    while True:
        for w in rig.windows(rig.title("box")):
            geo = rig.x("xdotool", "getwindowgeometry", w)
            m = re.search(r"Geometry: (\d+)x(\d+)", geo)
            if m and int(m.group(1)) > 50 and int(m.group(2)) > 50:
                time.sleep(0.5)  # drawn by then
                return w, int(m.group(1)), int(m.group(2))
        check(p.poll() is None, "ended before showing %s: %r" % (what, rig.output(p)))
        check(time.time() < deadline, "%s did not appear" % what)
        time.sleep(0.1)


def check_box_readable(rig, box, text):
    """A message box's title and first line of text are drawn as letters,
    not as boxes."""
    win, w, h = box
    path = os.path.join(rig.dir, "box.png")
    rig.x("import", "-window", win, path, check_rc=True)
    # The caption bar (without the close box), then the lines above the button.
    check_readable(path, (3, 3, w - 26, 15), rig.texts["box"], "the box's title")
    lines = text_lines(path, (8, 22, w - 16, h - 22 - 40))
    check(lines, "the box shows no text")
    check_readable(path, lines[0], text, "the box's text")


def case_password_box(rig):
    p = rig.start("/a")
    box = wait_box(rig, p, "the message box")
    rig.still_runs(p, 0.3)
    check_box_readable(rig, box, rig.texts["password"])
    rig.x("xdotool", "windowfocus", box[0])
    time.sleep(0.3)
    rig.x("xdotool", "key", "Return")
    rig.ends(p)
    check(not os.path.exists(rig.ini), "the password box touched the settings file")


def case_password_box_in_western_locale(rig):
    # English, in the system's message font: a Western system has no face
    # for the Japanese texts.
    rig.western()
    case_password_box(rig)


def open_dialog(rig):
    p = rig.start("/c")
    win = rig.wait_window(p, rig.title("dialog"), "the settings dialog")
    time.sleep(0.5)
    rig.x("xdotool", "windowfocus", win)
    time.sleep(0.3)
    return p, win


def client_shot(rig, win):
    """A screenshot of the dialog and where its client area of 413 x 173
    begins in it, inside the fixed frame."""
    geo = rig.x("xdotool", "getwindowgeometry", win)
    w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", geo).groups())
    border = (w - 413) // 2
    path = os.path.join(rig.dir, "dialog.png")
    rig.x("import", "-window", win, path, check_rc=True)
    return path, border, h - 173 - border


def pixel(rig, win, x, y):
    """Colour at (x, y) of the client area."""
    path, left, top = client_shot(rig, win)
    return rig.x("convert", path, "-format", "%%[pixel:p{%d,%d}]" % (x + left, y + top), "info:")


def check_captions_drawn(rig, win):
    """The Latin captions show their letters: a face without them draws
    each as the same empty box, so its letters would all look alike. The
    title bar and the first label read as text too."""
    path, left, top = client_shot(rig, win)
    geo = rig.x("xdotool", "getwindowgeometry", win)
    w = int(re.search(r"Geometry: (\d+)x", geo).group(1))
    # The title after the window's icon, before the close box.
    check_readable(path, (left + 22, left + 1, w - 2 * left - 46, top - left - 2),
                   rig.texts["dialog"], "the dialog's title")
    check_readable(path, (left + 20, top + 8, 260, 18), rig.texts["interval"],
                   "the first group box's caption")
    # (caption, its box in the client area, which drawn characters are its letters)
    cases = [("OK", (314, 50, 85, 21), slice(None)), ("Cancel", (314, 82, 85, 21), slice(None))]
    if rig.texts is TEXTS["ja"]:
        # in "トータル・マナ量（POINTS）" the six before the closing parenthesis
        cases.append(("POINTS", (20, 88, 270, 18), slice(-7, -1)))
    else:
        # A proportional face may draw a letter in strokes apart ("N").
        check_readable(path, (left + 20, top + 86, 270, 22), "Total mana (POINTS)",
                       "the second group box's caption")
    for caption, (x, y, w, h), letters in cases:
        chars = drawn_characters(path, (x + left, y + top, w, h))
        got = chars[letters]
        check(len(got) == len(caption) and len(set(got)) == len(caption),
              "%s is not drawn as %d different letters; drawn:\n%s"
              % (caption, len(caption), "\n\n".join(picture(c) for c in got)))


def case_dialog_typing_and_ok_write_the_file(rig):
    p, win = open_dialog(rig)
    check(rig.named(rig.title("box")), "no application window with the settings title")
    # Inside a group box, below its scroll bar, the form's own colour shows.
    inside, outside = pixel(rig, win, 200, 73), pixel(rig, win, 405, 168)
    check(inside == outside, "group box inside %s, form %s" % (inside, outside))
    check_captions_drawn(rig, win)
    # The first edit has the focus: turn its "50" into "80" by typing over the
    # 5 (an edit passing through a text outside 30..100 would be clamped at
    # once), then go to OK (edit, bar, edit, bar, OK in tab order), press it.
    rig.x("xdotool", "key", "--delay", "50", "Home", "shift+Right")
    rig.x("xdotool", "type", "--delay", "50", "8")
    time.sleep(0.3)
    rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "space")
    rig.ends(p)
    s = rig.settings()
    check(s == {"INTERVAL": "80", "総・マナ量": "50", "マナ": "50"}, "settings file holds %r" % s)


def case_dialog_in_western_locale(rig):
    # English there, in the system's own face for dialogs.
    rig.western()
    p, win = open_dialog(rig)
    check_captions_drawn(rig, win)
    rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "Tab", "space")
    rig.ends(p)
    check(not os.path.exists(rig.ini), "Cancel wrote the settings file")


def case_dialog_cancel_writes_nothing(rig):
    p, _ = open_dialog(rig)
    rig.x("xdotool", "type", "--delay", "50", "9")
    rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "Tab", "space")
    rig.ends(p)
    check(not os.path.exists(rig.ini), "Cancel wrote the settings file")


def case_dialog_beside_a_read_only_file_writes_the_per_user_file(rig):
    # A copy installed where its settings file cannot be written keeps the
    # settings in the user's application data instead.
    kept = ("[Pelgrimセーバーの情報]\r\nINTERVAL=70\r\n").encode("cp932")
    with open(rig.ini, "wb") as f:
        f.write(kept)
    os.chmod(rig.ini, 0o444)  # read-only to Windows programs
    users = os.path.join(rig.prefix, "drive_c", "users")
    def per_user():
        return [os.path.join(users, u, "AppData", "Roaming", "Pelgrim")
                for u in os.listdir(users)
                if os.path.isdir(os.path.join(users, u, "AppData", "Roaming", "Pelgrim"))]
    for f in per_user():
        shutil.rmtree(f)
    try:
        p, _ = open_dialog(rig)
        rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "space")
        rig.ends(p)
        folders = per_user()
        check(len(folders) == 1, "per-user folders %r" % folders)
        with open(os.path.join(folders[0], "Pelgrim.INI"), "rb") as f:
            data = f.read()
        check(data == ("[Pelgrimセーバーの情報]\r\nINTERVAL=50\r\n総・マナ量=50\r\nマナ=50\r\n").encode("cp932"),
              "per-user file holds %r" % data)
        with open(rig.ini, "rb") as f:
            check(f.read() == kept, "the read-only file beside the .scr changed")
    finally:
        os.chmod(rig.ini, 0o644)
        for f in per_user():
            shutil.rmtree(f)


def case_save_failure_box(rig):
    # A folder where the settings file should be: writing it fails. The box
    # names the file; the dialog stays open with its values.
    os.mkdir(rig.ini)
    p, win = open_dialog(rig)
    rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "space")
    box = wait_box(rig, p, "the box that says the settings were not saved")
    check_box_readable(rig, box, rig.texts["save_failed"])
    rig.x("xdotool", "windowfocus", box[0])
    time.sleep(0.3)
    rig.x("xdotool", "key", "Return")
    time.sleep(0.5)
    check(rig.windows(rig.title("dialog")), "the dialog closed though nothing was saved")
    rig.x("xdotool", "windowfocus", win)
    time.sleep(0.3)
    rig.x("xdotool", "key", "--delay", "80", "Tab", "space")  # from OK to Cancel
    rig.ends(p)
    check(os.path.isdir(rig.ini), "the folder in the settings file's place changed")


def case_save_failure_box_in_western_locale(rig):
    rig.western()
    case_save_failure_box(rig)


def case_preview(rig):
    p = rig.start("/p", "1234")
    rig.ends(p)
    check(not rig.windows(SAVER_WINDOW), "/P showed a window")
    check(not os.path.exists(rig.ini), "/P touched the settings file")


def case_second_start(rig):
    p = rig.start_saver()
    for args in (["/S"], ["/C"], ["/A"], []):
        q = rig.start(*args)
        try:
            rig.ends(q)
        except Failure as e:
            raise Failure("second start %r: %s" % (args, e))
        check(len(rig.windows(SAVER_WINDOW)) == 1, "second start %r made a saver window" % args)
        check(not rig.windows(rig.title("dialog")) and not rig.windows(rig.title("box")),
              "second start %r showed a window" % args)
    check(p.poll() is None, "the first saver ended")
    rig.x("xdotool", "key", "q")
    rig.ends(p)


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()),
                  lambda a: Rig(a.scr, a.wine_run, a.prefix, a.western_prefix),
                  (("--scr", dict(required=True, help="the built Pelgrim.scr")),
                   ("--wine-run", dict(required=True, help="cmake/wine-run.sh")),
                   ("--prefix", dict(required=True, help="the Wine prefix of the build")),
                   ("--western-prefix", dict(required=True, help="the prefix of the Western "
                                             "cases, made in a Western locale"))),
                  tools=("xdotool", "import", "compare", "convert", "display", "xdpyinfo")))
