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
from e2e_common import Failure, ProcessRig, cases_of, check, main  # noqa: E402

SAVER_WINDOW = "^PgSaver$"
BOX_TITLE = "^Pelgrimセーバー$"
DIALOG_TITLE = "^Pelgrim～Pelgrim セーバーの設定$"
# Wine starts a process in about half a second; a loaded machine takes longer.
START = 20.0


class Rig(ProcessRig):
    END = 10.0  # Wine takes longer to end a process, more so on a loaded machine
    TOOL_TIMEOUT = 60

    def __init__(self, scr, wine_run, prefix):
        super().__init__("pg-wine-e2e-")
        self.scr = os.path.join(self.dir, "Pelgrim.scr")
        shutil.copy2(scr, self.scr)
        self.ini = os.path.join(self.dir, "Pelgrim.INI")
        self.wine_run = wine_run
        self.prefix = prefix
        self.pattern = os.path.join(self.dir, "desktop.png")
        self.picture = None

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
    check(rig.named("^Pelgrim～Pelgrimセーバー$"), "no application window with the saver's title")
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


def case_password_box(rig):
    p = rig.start("/a")
    win = rig.wait_window(p, BOX_TITLE, "the message box")
    rig.still_runs(p, 0.3)
    rig.x("xdotool", "windowfocus", win)
    time.sleep(0.3)
    rig.x("xdotool", "key", "Return")
    rig.ends(p)
    check(not os.path.exists(rig.ini), "the password box touched the settings file")


def case_password_box_in_western_locale(rig):
    # The box's Japanese title and text go through the wide functions, so a
    # Western code page shows them as well.
    rig.env["PG_WINE_LOCALE"] = "en_US.UTF-8"
    case_password_box(rig)


def open_dialog(rig):
    p = rig.start("/c")
    win = rig.wait_window(p, DIALOG_TITLE, "the settings dialog")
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


def drawn_characters(path, box):
    """The characters drawn dark in a box of a picture, left to right, each
    as the set of its dark pixels from its own corner; a character is a run
    of columns holding ink. Lines longer than a character (a group box's
    frame) are left out."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-colorspace", "Gray", "-depth", "8", "-compress", "none", "pgm:-"],
                         capture_output=True, text=True, timeout=60, check=True).stdout.split()
    w, h, top = int(out[1]), int(out[2]), int(out[3])
    values = [int(v) for v in out[4:]]
    ink = {(c, r) for r in range(h) for c in range(w) if values[r * w + c] < top // 2}
    # Runs of columns holding ink, then the ink of each run.
    columns = sorted({c for c, _ in ink})
    runs = []
    for c in columns:
        if runs and c == runs[-1][1] + 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    chars = []
    for c0, c1 in runs:
        pts = [(c, r) for c, r in ink if c0 <= c <= c1]
        r0 = min(r for _, r in pts)
        if c1 - c0 > h and max(r for _, r in pts) - r0 < 2:
            continue
        chars.append(frozenset((c - c0, r - r0) for c, r in pts))
    return chars


def picture(char):
    cols = max(c for c, _ in char) + 1
    rows = max(r for _, r in char) + 1
    return "\n".join("".join("#" if (c, r) in char else "." for c in range(cols))
                     for r in range(rows))


def check_captions_drawn(rig, win):
    """The Latin captions show their letters: a face without them draws
    each as the same empty box, so its letters would all look alike."""
    path, left, top = client_shot(rig, win)
    # (caption, its box in the client area, which drawn characters are its letters)
    cases = (("OK", (314, 50, 85, 21), slice(None)),
             ("Cancel", (314, 82, 85, 21), slice(None)),
             # in "トータル・マナ量（POINTS）" the six before the closing parenthesis
             ("POINTS", (20, 88, 270, 18), slice(-7, -1)))
    for caption, (x, y, w, h), letters in cases:
        chars = drawn_characters(path, (x + left, y + top, w, h))
        got = chars[letters]
        check(len(got) == len(caption) and len(set(got)) == len(caption),
              "%s is not drawn as %d different letters; drawn:\n%s"
              % (caption, len(caption), "\n\n".join(picture(c) for c in got)))


def case_dialog_typing_and_ok_write_the_file(rig):
    p, win = open_dialog(rig)
    check(rig.named("^Pelgrimセーバー$"), "no application window with the settings title")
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
    # The designed face is missing there, and the face that Windows takes
    # in its place for Japanese text may have no Latin letters at all.
    rig.env["PG_WINE_LOCALE"] = "en_US.UTF-8"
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
        check(not rig.windows(DIALOG_TITLE) and not rig.windows(BOX_TITLE),
              "second start %r showed a window" % args)
    check(p.poll() is None, "the first saver ended")
    rig.x("xdotool", "key", "q")
    rig.ends(p)


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), lambda a: Rig(a.scr, a.wine_run, a.prefix),
                  (("--scr", dict(required=True, help="the built Pelgrim.scr")),
                   ("--wine-run", dict(required=True, help="cmake/wine-run.sh")),
                   ("--prefix", dict(required=True, help="the Wine prefix of the build"))),
                  tools=("xdotool", "import", "compare", "convert", "display", "xdpyinfo")))
