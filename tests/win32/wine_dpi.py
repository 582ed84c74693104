#!/usr/bin/env python3
"""End-to-end tests of Pelgrim.scr under Wine at other system DPIs than 96,
set as Windows keeps it (LogPixels under HKCU\\Control Panel\\Desktop), in a
Wine prefix of their own so that the other Windows tests keep 96: the saver
takes the game's scale from it, or from the settings file's SCALE (the
girl measured on the screen by pg_girl_probe), and the settings dialog scales its 96-DPI design, with every
caption drawn inside its control. The dialog's screenshots are left in the
working folder (build-win32/tests/win32/dialog_dpi*.png).

    wine_dpi.py CASE --scr build-win32/Pelgrim.scr --wine-run cmake/wine-run.sh
                     --prefix build-win32/wineprefix-dpi --probe build-win32/.../pg_girl_probe.exe
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from e2e_common import SECTION, cases_of, check, main  # noqa: E402
from wine_e2e import SAVER_WINDOW, Rig  # noqa: E402

FORM = os.path.join(HERE, "..", "..", "resources", "forms", "Setting.json")


class DpiRig(Rig):
    def __init__(self, scr, wine_run, prefix, probe):
        # A Japanese prefix, as the shared one is; these cases never turn
        # Western.
        super().__init__(scr, wine_run, prefix, prefix)
        self.probe = os.path.join(self.dir, "pg_girl_probe.exe")
        shutil.copy2(probe, self.probe)

    def set_dpi(self, dpi):
        r = subprocess.run([self.wine_run, self.prefix, "reg", "add", r"HKCU\Control Panel\Desktop",
                            "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                           env=self.env, capture_output=True, timeout=120)
        check(r.returncode == 0, "could not set the system DPI: %r" % r.stderr)

    def girl(self, within=20.0):
        deadline = time.time() + within
        while True:
            r = subprocess.run([self.wine_run, self.prefix, self.probe], env=self.env,
                               capture_output=True, text=True, timeout=60)
            got = r.stdout.strip()
            check(got.startswith("girl="), "the probe said %r %r" % (got, r.stderr))
            if got != "girl=none":
                return got.split("=", 1)[1]
            check(time.time() < deadline, "the girl is nowhere on the screen")


def at_dpi(value, dpi):
    """MulDiv(value, dpi, 96), as the dialog scales its design."""
    q, r = divmod(abs(value) * dpi, 96)
    q += 1 if 2 * r >= 96 else 0
    return q if value >= 0 else -q


def case_saver_takes_its_scale_from_the_system_dpi(rig):
    # (the system DPI, SCALE in the settings file, her size)
    for dpi, key, want in ((192, None, "96x128"), (96, None, "48x64"), (96, "3", "144x192")):
        rig.set_dpi(dpi)
        if key is not None:
            with open(rig.ini, "wb") as f:
                f.write(("[%s]\r\nSCALE=%s\r\n" % (SECTION, key)).encode("cp932"))
        p = rig.start_saver()
        got = rig.girl()
        check(got == want, "at %d DPI, SCALE=%s, she is drawn at %s, not %s" % (dpi, key, got, want))
        w, h = rig.screen_size()
        geo = rig.x("xdotool", "getwindowgeometry", rig.windows(SAVER_WINDOW)[0])
        check("Geometry: %dx%d" % (w, h) in geo, "at %d DPI the saver window is %s" % (dpi, geo))
        rig.x("xdotool", "key", "q")
        rig.ends(p)
        if key is not None:
            check(rig.settings().get("SCALE") == key, "the saver rewrote SCALE: %r" % rig.settings())


def controls():
    """(caption, its box in the 96-DPI design) of every control with a
    caption: the buttons', and the strip a group box draws its caption in."""
    with open(FORM, encoding="utf-8") as f:
        form = json.load(f)
    out = []

    def walk(items, ox, oy):
        for c in items:
            p = c.get("Properties", {})
            x, y = ox + p.get("Left", 0), oy + p.get("Top", 0)
            text = p.get("Caption")
            if c["Class"] == "TGroupBox":
                # Its caption is drawn over the top of its frame, above its
                # children.
                first = min(k["Properties"]["Top"] for k in c.get("Components", []))
                out.append((text, (x, y, p["Width"], first)))
            elif c["Class"] == "TButton":
                out.append((text, (x, y, p["Width"], p["Height"])))
            walk(c.get("Components", []), x, y)

    walk(form["Components"], 0, 0)
    return out, form["Properties"]["ClientWidth"], form["Properties"]["ClientHeight"]


def ink_box(path, box):
    """The bounding box (x0, y0, x1, y1) of the dark pixels in a box of a
    picture, relative to the box, or None."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-colorspace", "Gray", "-depth", "8", "-compress", "none", "pgm:-"],
                         capture_output=True, text=True, timeout=60, check=True).stdout.split()
    w, h, top = int(out[1]), int(out[2]), int(out[3])
    values = [int(v) for v in out[4:]]
    ink = [(i % w, i // w) for i, v in enumerate(values) if v < top // 2]
    if not ink:
        return None
    xs, ys = [p[0] for p in ink], [p[1] for p in ink]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def case_dialog_scales_with_its_captions_inside_their_controls(rig):
    items, cw, ch = controls()
    widths = {}
    for dpi in (96, 144, 192):
        rig.set_dpi(dpi)
        p = rig.start("/c")
        win = rig.wait_window(p, rig.title("dialog"), "the settings dialog")
        time.sleep(1.0)
        geo = rig.x("xdotool", "getwindowgeometry", win)
        w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", geo).groups())
        ccw, cch = at_dpi(cw, dpi), at_dpi(ch, dpi)
        border = (w - ccw) // 2
        check(border >= 0 and h - cch - border > 0,
              "at %d DPI the dialog is %dx%d, too small for a client of %dx%d"
              % (dpi, w, h, ccw, cch))
        left, top = border, h - cch - border
        path = os.path.abspath("dialog_dpi%d.png" % dpi)
        rig.x("import", "-window", win, path, check_rc=True)
        for text, (x, y, bw, bh) in items:
            # The control's box at this DPI, less its own frame.
            x0, y0 = at_dpi(x, dpi), at_dpi(y, dpi)
            x1, y1 = at_dpi(x + bw, dpi), at_dpi(y + bh, dpi)
            inset = at_dpi(2, dpi)
            box = (left + x0 + inset, top + y0, x1 - x0 - 2 * inset, y1 - y0 - inset)
            ink = ink_box(path, box)
            what = "at %d DPI, %r" % (dpi, text)
            check(ink is not None, "%s is not drawn in its control" % what)
            # Ink that reaches the edge of its box is cut off there.
            check(ink[0] > 0 and ink[2] < box[2] and ink[3] < box[3],
                  "%s reaches out of its control: ink %r in a box of %dx%d"
                  % (what, ink, box[2], box[3]))
            width = ink[2] - ink[0]
            if dpi == 96:
                widths[text] = width
            else:
                want = widths[text] * dpi / 96
                check(abs(width - want) <= 0.15 * want + 2,
                      "%s is %d pixels wide, not about %.0f: not drawn at the dialog's scale"
                      % (what, width, want))
        # Cancel, the fifth tab stop after the first edit.
        rig.x("xdotool", "windowfocus", win)
        time.sleep(0.3)
        rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "Tab", "space")
        rig.ends(p)


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()),
                  lambda a: DpiRig(a.scr, a.wine_run, a.prefix, a.probe),
                  (("--scr", dict(required=True, help="the built Pelgrim.scr")),
                   ("--wine-run", dict(required=True, help="cmake/wine-run.sh")),
                   ("--prefix", dict(required=True, help="a Wine prefix for these cases alone")),
                   ("--probe", dict(required=True, help="the built pg_girl_probe.exe"))),
                  tools=("xdotool", "import", "compare", "convert", "display", "xdpyinfo")))
