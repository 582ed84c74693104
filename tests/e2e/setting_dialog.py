#!/usr/bin/env python3
"""End-to-end tests of the settings dialog on an X screen (the private Xvfb of
scripts/test.sh), on the rig of e2e.py: the real program from a private copy,
driven with xdotool; the dialog's picture is compared with a kept reference.

    setting_dialog.py CASE --exe build/pelgrim-saver --probe .../xprobe --wmclose .../wmclose
    setting_dialog.py looks_as_designed ... --update-reference   (after a deliberate change)
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import OPTIONS, Rig  # noqa: E402
from e2e_common import SECTION, Failure, cases_of, check, main  # noqa: E402

TITLE = "Pelgrim～Pelgrim セーバーの設定"
REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "setting_dialog.png")
# Pixels may differ by this much in any channel and still count as equal
# (anti-aliasing), and this share of the picture may differ at all: a
# missing button is about 2 %, a lost "50" in an edit about 1 %, while two
# runs on one machine give the same picture.
FUZZ = "20%"
MAX_DIFFERENT = 0.004

# Points in the client area, from the designed boxes.
EDIT1 = (48, 51)
SCB1_LEFT, SCB1_RIGHT = (128, 52), (272, 52)
EDIT2 = (48, 131)
SCB2_LEFT, SCB2_RIGHT = (128, 132), (272, 132)
OK, CANCEL, DEFAULT = (356, 60), (356, 92), (356, 140)
# The thumbs' middles at position 50: 17-pixel arrows and thumb in a
# 161-pixel bar with a 1-pixel border.
SCB1_THUMB_AT_50 = (120 + 18 + (50 - 30) * (161 - 2 - 3 * 17) // 70 + 8, 52)
SCB2_THUMB_AT_50 = (120 + 18 + (50 - 10) * (161 - 2 - 3 * 17) // 90 + 8, 132)


class Dialog:
    def __init__(self, rig, *args):
        self.rig = rig
        self.p = rig.start(*args)
        deadline = time.time() + 15
        self.win = ""
        while not self.win:
            check(self.p.poll() is None, "ended without a dialog: %r" % rig.output(self.p))
            check(time.time() < deadline, "no dialog appeared for %r" % (args,))
            time.sleep(0.1)
            self.win = rig.x("xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE)
        self.win = self.win.split()[0]
        time.sleep(0.3)
        rig.x("xdotool", "windowfocus", "--sync", self.win)
        # The pointer away from the dialog, so that nothing shows as hovered.
        rig.x("xdotool", "mousemove", "0", "0")
        self.settle()

    def settle(self):
        time.sleep(0.3)

    def click(self, point, times=1):
        # The widget must see the pointer arrive before the press (an entry
        # ignores a press that comes with the move).
        self.rig.x("xdotool", "mousemove", "--window", self.win, str(point[0]), str(point[1]))
        time.sleep(0.15)
        for _ in range(times):
            self.rig.x("xdotool", "click", "1")
            time.sleep(0.05)
        self.settle()

    def drag(self, start, end, steps=8):
        w = self.win
        self.rig.x("xdotool", "mousemove", "--window", w, str(start[0]), str(start[1]))
        time.sleep(0.15)
        self.rig.x("xdotool", "mousedown", "1")
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.rig.x("xdotool", "mousemove", "--window", w, str(x), str(y))
            time.sleep(0.03)
        self.rig.x("xdotool", "mouseup", "1")
        self.settle()

    def keys(self, *keys):
        self.rig.x("xdotool", "key", "--delay", "40", *keys)
        self.settle()

    def type(self, text):
        self.rig.x("xdotool", "type", "--delay", "60", text)
        self.settle()

    def geometry(self):
        out = self.rig.x("xwininfo", "-id", self.win)
        g = {}
        for line in out.splitlines():
            k, _, v = line.strip().partition(":")
            g[k] = v.strip()
        return (int(g["Absolute upper-left X"]), int(g["Absolute upper-left Y"]),
                int(g["Width"]), int(g["Height"]))

    def shot(self, path):
        self.rig.x("import", "-window", self.win, path)
        check(os.path.exists(path), "no screenshot of the dialog")


def raw_settings(rig):
    if not os.path.exists(rig.ini):
        return None
    with open(rig.ini, "rb") as f:
        return f.read()


def written_by_ok(interval, mana):
    """The file that OK writes where there was none: the interval, the
    dialog's mana and the same mana for the saver."""
    return ("[%s]\r\nINTERVAL=%d\r\n総・マナ量=%d\r\nマナ=%d\r\n"
            % (SECTION, interval, mana, mana)).encode("cp932")


def case_opens_as_designed(rig):
    for args in ([], ["/C"], ["-c"], ["/c:1234"]):
        d = Dialog(rig, *args)
        check(d.geometry() == (228, 150, 413, 173),
              "%r: dialog at %r, not 413x173 at 228,150" % (args, d.geometry()))
        d.click(CANCEL)
        rig.ends(d.p)
        check(not os.path.exists(rig.ini), "%r: Cancel created the settings file" % (args,))


def case_looks_as_designed(rig):
    d = Dialog(rig, "/C")
    # Beside the test log in the build folder (ctest runs each test there).
    shot = os.path.abspath("setting_dialog.actual.png")
    d.shot(shot)
    d.click(CANCEL)
    rig.ends(d.p)
    if rig.update_reference:
        shutil.copyfile(shot, REFERENCE)
        print("reference written: %s" % REFERENCE)
        return
    diff = os.path.abspath("setting_dialog.diff.png")
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, REFERENCE, shot, diff],
                       capture_output=True, text=True, timeout=30)
    try:
        different = float(r.stderr.split()[0])
    except (IndexError, ValueError):
        raise Failure("compare failed: %s" % r.stderr.strip())
    share = different / (413 * 173)
    check(share <= MAX_DIFFERENT,
          "%.2f%% of the dialog differs from the reference; see %s and %s" % (100 * share, shot, diff))
    os.remove(diff)
    print("%.3f%% of the dialog differs from the reference" % (100 * share))


def case_typing_and_arrows_then_ok(rig):
    d = Dialog(rig)
    # Over the selected 50: 7 is below Min and becomes 30 at once; over 30 the
    # 7 stays, and a following 5 makes 75.
    d.click(EDIT1)
    d.keys("ctrl+a")
    d.type("7")
    d.keys("ctrl+a")
    d.type("75")
    d.click(SCB2_RIGHT, 3)
    d.click(SCB2_LEFT)
    d.keys("Return", "Escape")  # no default or cancel button
    check(d.p.poll() is None, "Enter or Escape closed the dialog")
    d.click(OK)
    rig.ends(d.p)
    data = raw_settings(rig)
    check(data == written_by_ok(75, 52), "settings file holds %r" % data)
    # The saver's next start finds what it needs and runs with it: nothing
    # is put back to 50.
    p = rig.start_saver()
    rig.x("xdotool", "key", "q")
    rig.ends(p)
    check(raw_settings(rig) == data, "the saver rewrote the settings to %r" % raw_settings(rig))


def case_paste_then_ok(rig):
    d = Dialog(rig)
    d.click(SCB2_RIGHT)
    d.keys("End")                    # scb2 at Max, Edit2 "100"
    d.click(EDIT2)
    d.keys("End")
    d.type("0")                      # "1000": the bar stands at Max already, the text stays
    d.keys("ctrl+a", "ctrl+c")
    d.click(EDIT1)
    d.keys("ctrl+a", "ctrl+v")       # pasted over 50: the bar to Max, the edit "100"
    d.click(OK)
    rig.ends(d.p)
    data = raw_settings(rig)
    check(data == written_by_ok(100, 100), "settings file holds %r" % data)


def case_drag_thumbs_then_ok(rig):
    d = Dialog(rig)
    d.drag(SCB1_THUMB_AT_50, (400, 52))   # past the right end: 100
    d.drag(SCB2_THUMB_AT_50, (-50, 132))  # past the left end: 10
    d.click(OK)
    rig.ends(d.p)
    data = raw_settings(rig)
    check(data == written_by_ok(100, 10), "settings file holds %r" % data)


def case_keyboard_and_tab_order(rig):
    d = Dialog(rig)
    # Edit1 has the focus; the tab order is Edit1, scb1, Edit2, scb2, OK,
    # Cancel, the default button, and round again.
    d.keys("Tab", "Home")           # scb1 to its left end
    d.keys("Tab")                   # Edit2, its text selected
    d.type("4")                     # below Min: 10 at once
    d.keys("ctrl+a")
    d.type("45")                    # 4 stays over 10, then 45
    d.keys("Tab", "Right", "Right")  # scb2: 47
    d.keys("Tab", "Tab", "Tab", "Tab", "End")  # round to Edit1; End moves the caret only
    d.keys("shift+Tab", "shift+Tab", "shift+Tab")  # back to OK
    d.keys("space")
    rig.ends(d.p)
    data = raw_settings(rig)
    check(data == written_by_ok(30, 47), "settings file holds %r" % data)


def case_cancel_and_close_box_write_nothing(rig):
    content = ("[%s]\r\nINTERVAL=80\r\nマナ=7\r\n総・マナ量=20\r\n" % SECTION).encode("cp932")
    with open(rig.ini, "wb") as f:
        f.write(content)
    d = Dialog(rig)
    d.click(SCB1_RIGHT, 2)
    d.click(DEFAULT)
    d.click(CANCEL)
    rig.ends(d.p)
    check(raw_settings(rig) == content, "Cancel changed the settings file")
    d = Dialog(rig, "/C")
    d.click(SCB2_LEFT, 2)
    rig.x(rig.wmclose, d.win)
    rig.ends(d.p)
    check(raw_settings(rig) == content, "the close box changed the settings file")
    os.remove(rig.ini)
    d = Dialog(rig)
    rig.x(rig.wmclose, d.win)
    rig.ends(d.p)
    check(not os.path.exists(rig.ini), "the close box created the settings file")


class DialogRig(Rig):
    def __init__(self, a):
        super().__init__(a.exe, a.probe)
        self.wmclose = a.wmclose
        self.update_reference = a.update_reference


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), DialogRig,
                  OPTIONS + (("--wmclose", dict(required=True, help="the built wmclose")),
                             ("--update-reference", dict(action="store_true",
                                                         help="looks_as_designed: keep the "
                                                         "picture as the new reference"))),
                  tools=("xdotool", "xwininfo", "import", "compare")))
