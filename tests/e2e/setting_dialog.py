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
from e2e_common import (SECTION, TEXTS, Failure, cases_of, check, check_readable,  # noqa: E402
                        main, text_lines)

TITLE = TEXTS["ja"]["dialog"]
REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "setting_dialog.png")
# Pixels may differ by this much in any channel and still count as equal
# (anti-aliasing), and this share of the picture may differ at all: a
# missing button is about 2 %, a lost "50" in an edit about 1 %, while two
# runs on one machine give the same picture.
FUZZ = "20%"
MAX_DIFFERENT = 0.004
# A folder of Latin faces only, for a system without Japanese ones.
LATIN_FACES = "/usr/share/fonts/truetype/dejavu"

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
    def __init__(self, rig, *args, title=TITLE):
        self.rig = rig
        self.p = rig.start(*args)
        deadline = time.time() + 15
        self.win = ""
        while not self.win:
            check(self.p.poll() is None, "ended without a dialog: %r" % rig.output(self.p))
            check(time.time() < deadline, "no dialog appeared for %r" % (args,))
            time.sleep(0.1)
            self.win = rig.x("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title)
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


# Where each caption is drawn in the client area: a group box's over its
# frame, after the frame's corner; a button's inside its edges.
CAPTION_BOXES = (("interval", (23, 5, 265, 24)), ("mana", (23, 85, 265, 24)),
                 ("ok", (316, 51, 81, 19)), ("cancel", (316, 83, 81, 19)),
                 ("default", (316, 131, 81, 19)))


def check_captions_readable(d, texts, name):
    """Every caption of the dialog is drawn as letters, not as boxes."""
    shot = os.path.abspath(name)
    d.shot(shot)
    for key, box in CAPTION_BOXES:
        check_readable(shot, box, texts[key], "%s: %r" % (name, key))


def wait_box(rig, p, title, what):
    """A message box of that title, as it shows: its window id."""
    deadline = time.time() + 15
    while True:
        win = rig.x("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title)
        if win:
            time.sleep(0.5)  # drawn by then
            return win.split()[0]
        check(p.poll() is None, "ended without %s: %r" % (what, rig.output(p)))
        check(time.time() < deadline, "no %s appeared" % what)
        time.sleep(0.1)


def check_box_readable(rig, win, text, name):
    """A message box's first line is drawn as letters, not as boxes."""
    shot = os.path.abspath(name)
    rig.x("import", "-window", win, shot)
    w, h = map(int, rig.x("identify", "-format", "%w %h", shot).split())
    # Above the button row.
    lines = text_lines(shot, (0, 0, w, h - 50))
    check(lines, "%s: the box shows no text" % name)
    check_readable(shot, lines[0], text, name)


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
    share = differs_from_reference(shot)
    check(share <= MAX_DIFFERENT,
          "%.2f%% of the dialog differs from the reference; see %s and %s"
          % (100 * share, shot, shot.replace(".png", ".diff.png")))
    print("%.3f%% of the dialog differs from the reference" % (100 * share))


def differs_from_reference(shot):
    """The share of the dialog's picture that differs from the reference; the
    difference is kept beside the picture when there is any."""
    diff = shot.replace(".png", ".diff.png")
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, REFERENCE, shot, diff],
                       capture_output=True, text=True, timeout=30)
    try:
        different = float(r.stderr.split()[0])
    except (IndexError, ValueError):
        raise Failure("compare failed: %s" % r.stderr.strip())
    if different <= MAX_DIFFERENT * 413 * 173:
        os.remove(diff)
    return different / (413 * 173)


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


def case_texts_in_japanese_and_english(rig):
    # In a Japanese locale exactly what the C locale shows (the reference
    # picture), in an English one the English texts at the designed places.
    for locale, language in (("ja_JP.UTF-8", "ja"), ("en_US.UTF-8", "en")):
        rig.set_locale(locale)
        d = Dialog(rig, "/C", title=TEXTS[language]["dialog"])
        check(d.geometry() == (228, 150, 413, 173), "%s: dialog at %r" % (locale, d.geometry()))
        check_captions_readable(d, TEXTS[language], "setting_dialog.%s.png" % language)
        if language == "ja":
            share = differs_from_reference(os.path.abspath("setting_dialog.ja.png"))
            check(share <= MAX_DIFFERENT, "%s: %.2f%% differs from the C locale's reference"
                  % (locale, 100 * share))
        d.click(CANCEL)
        rig.ends(d.p)


def case_save_failure_box(rig):
    # A folder where the settings file should be: writing it fails. The box
    # says so and names the file, in the dialog's language; the dialog stays.
    os.mkdir(rig.ini)
    for locale, language in (("C.UTF-8", "ja"), ("en_US.UTF-8", "en")):
        rig.set_locale(locale)
        d = Dialog(rig, title=TEXTS[language]["dialog"])
        d.click(OK)
        box = wait_box(rig, d.p, TEXTS[language]["box"], "box for the failed save")
        check_box_readable(rig, box, TEXTS[language]["save_failed"],
                           "save_failure_box.%s.png" % language)
        rig.x("xdotool", "key", "Return")
        time.sleep(0.5)
        check(d.p.poll() is None, "%s: the dialog closed though nothing was saved" % locale)
        d.click(CANCEL)
        rig.ends(d.p)
    check(os.path.isdir(rig.ini), "the folder in the settings file's place changed")


def only_latin_faces(rig):
    """From here on the programs see one Latin face family and nothing else,
    through a fontconfig file of their own."""
    conf = os.path.join(rig.dir, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                "<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n"
                % (LATIN_FACES, os.path.join(rig.dir, "fontcache")))
    rig.env["FONTCONFIG_FILE"] = conf


def case_english_with_only_a_latin_face(rig):
    only_latin_faces(rig)
    rig.set_locale("en_US.UTF-8")
    d = Dialog(rig, title=TEXTS["en"]["dialog"])
    check_captions_readable(d, TEXTS["en"], "latin_face.dialog.png")
    d.click(CANCEL)
    rig.ends(d.p)
    p = rig.start("/A")
    box = wait_box(rig, p, TEXTS["en"]["box"], "password box")
    check_box_readable(rig, box, TEXTS["en"]["password"], "latin_face.box.png")
    rig.x("xdotool", "key", "Return")
    rig.ends(p)


def case_japanese_without_a_japanese_face_is_english(rig):
    # Boxes in place of every Japanese character otherwise.
    only_latin_faces(rig)
    for locale in ("ja_JP.UTF-8", "C.UTF-8"):
        rig.set_locale(locale)
        d = Dialog(rig, title=TEXTS["en"]["dialog"])
        check_captions_readable(d, TEXTS["en"], "no_japanese_face.%s.png" % locale)
        d.click(CANCEL)
        rig.ends(d.p)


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
                  tools=("xdotool", "xwininfo", "import", "compare", "convert", "identify")))
