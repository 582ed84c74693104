"""What the end-to-end drivers share: failures, the process rig that starts
programs from a private folder and cleans up after them, the settings-file
reader, and the command line that runs one case of a driver (main).

A driver is a module of functions named case_NAME, each taking a rig; it ends
in a call of main, which gives CTest the case names (--list) and runs one case
by name. tests/CMakeLists.txt adds a test for every name it lists, so a new
case is only its function."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SECTION = "Pelgrimセーバーの情報"
SKIP = 77

# What the windows say in each language: the designed texts in Japanese
# (also in the C locale), their English in any other language.
TEXTS = {
    "ja": {"box": "Pelgrimセーバー", "dialog": "Pelgrim～Pelgrim セーバーの設定",
           "saver": "Pelgrim～Pelgrimセーバー", "password": "パスワードは使えません。",
           "save_failed": "設定をこのファイルに保存できませんでした：",
           "interval": "インターバル（ミリ秒）", "mana": "トータル・マナ量（POINTS）",
           "ok": "OK", "cancel": "Cancel", "default": "標準"},
    "en": {"box": "Pelgrim Saver", "dialog": "Pelgrim - Pelgrim Saver Settings",
           "saver": "Pelgrim - Pelgrim Saver", "password": "Passwords cannot be used.",
           "save_failed": "The settings could not be saved to this file:",
           "interval": "Interval (milliseconds)", "mana": "Total mana (POINTS)",
           "ok": "OK", "cancel": "Cancel", "default": "Defaults"},
}


class Failure(Exception):
    pass


def check(cond, msg):
    if not cond:
        raise Failure(msg)


def read_settings(path):
    """The keys of the program's section in an INI file written in code page 932."""
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    values, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif "=" in line and section == SECTION:
            k, v = line.split("=", 1)
            values[k.strip()] = v.strip()
    return values


GTK_MODULE = "pelgrim-saver-gtk.so"


def copy_program(exe, folder, name="pelgrim-saver"):
    """Copies the program to folder under name, with its GTK module (the
    dialog's and the message box's face) beside it, where the program looks
    for it first; gives the copy's path."""
    dst = os.path.join(folder, name)
    shutil.copy2(exe, dst)
    module = os.path.join(os.path.dirname(os.path.abspath(exe)), GTK_MODULE)
    if os.path.exists(module):
        shutil.copy2(module, os.path.join(folder, GTK_MODULE))
    return dst


class ProcessRig:
    """A private folder for the program's copy and its settings file, and the
    processes started from it, all killed and removed by close()."""

    END = 5.0        # how long a program may take to end once told to
    TOOL_TIMEOUT = 30

    def __init__(self, prefix):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.procs = []
        self.env = dict(os.environ)
        # The C locale unless a case sets another (set_locale): the designed
        # texts whatever the machine's own locale is.
        self.set_locale("C.UTF-8")
        # No desktop's settings of the machine's or the user's: where a test
        # gives no screenshot the picture is black unless it names a
        # wallpaper itself.
        self.env["GSETTINGS_BACKEND"] = "memory"
        self.env.pop("XDG_CURRENT_DESKTOP", None)
        self.ini = None

    def set_locale(self, name):
        """The programs started from now on run in the locale name."""
        for v in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            self.env.pop(v, None)
        self.env["LANG"] = name

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def spawn(self, argv):
        p = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def x(self, *args, check_rc=False):
        """Runs an X tool (xdotool, import, ...) and gives its output."""
        r = subprocess.run(args, env=self.env, capture_output=True, text=True,
                           timeout=self.TOOL_TIMEOUT)
        if check_rc:
            check(r.returncode == 0, "%s failed: %s" % (args[0], r.stderr.strip()))
        return r.stdout.strip()

    def output(self, p):
        try:
            return p.stdout.read().decode(errors="replace") if p.poll() is not None else ""
        except Exception:
            return ""

    def ends(self, p, within=None):
        within = self.END if within is None else within
        try:
            code = p.wait(timeout=within)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.1f s" % within)
        check(code == 0, "exit code %d, output %r" % (code, self.output(p)))

    def still_runs(self, p, wait=0.8):
        time.sleep(wait)
        check(p.poll() is None, "the program ended (code %r)" % p.poll())

    def settings(self):
        return read_settings(self.ini)


def ink(path, box):
    """The ink in a box of a picture, as the (column, row) points from the
    box's corner, and the box's height. Ink is what stands out from the
    box's background (its most common shade), dark on light or light on
    dark as in a title bar, by more than half the strongest contrast in the
    box."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                          "-colorspace", "Gray", "-depth", "8", "-compress", "none", "pgm:-"],
                         capture_output=True, text=True, timeout=60, check=True).stdout.split()
    w, h, top = int(out[1]), int(out[2]), int(out[3])
    values = [int(v) for v in out[4:]]
    background = max(set(values), key=values.count)
    # Half the strongest contrast, so that light grey on grey counts as well
    # as black on white.
    contrast = max([abs(v - background) for v in values] + [0])
    level = max(contrast / 2, top * 0.15)
    return {(c, r) for r in range(h) for c in range(w)
            if abs(values[r * w + c] - background) > level}, h


def text_lines(path, box):
    """The lines of text in a box of a picture, top to bottom, each as the
    box of its rows that hold ink."""
    points, _ = ink(path, box)
    lines = []
    for r in sorted({r for _, r in points}):
        if lines and r == lines[-1][1] + 1:
            lines[-1][1] = r
        else:
            lines.append([r, r])
    return [(box[0], box[1] + r0, box[2], r1 - r0 + 1) for r0, r1 in lines]


def drawn_characters(path, box):
    """The characters drawn in a box of a picture, left to right, each as the
    set of its ink pixels (see ink) from its own corner; a character is a
    run of columns holding ink. Lines longer than a character (a group
    box's frame) are left out."""
    points, h = ink(path, box)
    # Runs of columns holding ink, then the ink of each run.
    columns = sorted({c for c, _ in points})
    runs = []
    for c in columns:
        if runs and c == runs[-1][1] + 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    chars = []
    for c0, c1 in runs:
        pts = [(c, r) for c, r in points if c0 <= c <= c1]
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


def is_box(char):
    """Whether a drawn character is a hollow box, as a face without the
    character draws it (GTK's with the code inside): its outline inked
    nearly all round."""
    cols = max(c for c, _ in char) + 1
    rows = max(r for _, r in char) + 1
    if cols < 5 or rows < 7:
        return False
    edge = lambda pts, n: len(pts) >= 0.85 * n  # noqa: E731
    return (edge({c for c, r in char if r == 0}, cols) and
            edge({c for c, r in char if r == rows - 1}, cols) and
            edge({r for c, r in char if c == 0}, rows) and
            edge({r for c, r in char if c == cols - 1}, rows))


def check_readable(path, box, text, what):
    """The ink in a box of a picture reads as the text: shapes of different
    forms, no more than a few per character (letters that touch, as bold
    ones do, make one shape; a character of separate strokes several), and
    no empty box among them. A face without the characters draws nothing,
    or one box for each, all alike (Windows) or each a box with the
    character's code in it (GTK)."""
    letters = [c for c in text if not c.isspace()]
    chars = drawn_characters(path, box)
    boxes = [c for c in chars if is_box(c)]
    shown = "\n\n".join(picture(c) for c in (boxes or chars)[:8])
    check(0.3 * len(letters) <= len(chars) <= 2 * len(letters) + 2,
          "%s: %d shapes drawn for the %d characters of %r:\n%s"
          % (what, len(chars), len(letters), text, shown))
    check(len(set(chars)) >= max(min(2, len(set(letters))), 0.3 * len(set(letters))),
          "%s: only %d different shapes for the %d different characters of %r:\n%s"
          % (what, len(set(chars)), len(set(letters)), text, shown))
    check(not boxes, "%s: %d empty boxes in place of %r:\n%s" % (what, len(boxes), text, shown))


def banded_wallpaper(path):
    """A 4:3 wallpaper with a red band across its top quarter and a yellow
    disc: on a 16:9 screen, covering it cuts the band to half, stretching
    would not."""
    subprocess.run(["convert", "-size", "400x300", "xc:navy", "-fill", "red",
                    "-draw", "rectangle 0,0 399,74", "-fill", "yellow",
                    "-draw", "circle 200,170 200,110", path], check=True, timeout=60)
    os.chmod(path, 0o644)
    return path


def differs_from_covering(shot, wallpaper):
    """(N, M): N of the M pixels of the picture shot are not wallpaper scaled
    to cover it, as desktops show wallpapers."""
    size = subprocess.run(["identify", "-format", "%wx%h", shot], capture_output=True, text=True,
                          timeout=30).stdout.strip()
    want = shot + ".want.png"
    subprocess.run(["convert", wallpaper, "-resize", size + "^", "-gravity", "center",
                    "-extent", size, want], check=True, timeout=60)
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "6%", shot, want, "null:"],
                       capture_output=True, text=True, timeout=30)
    os.remove(want)
    w, h = (int(v) for v in size.split("x"))
    try:
        return int(float(r.stderr.split()[0])), w * h
    except (ValueError, IndexError):
        raise Failure("compare failed: %s" % r.stderr.strip())


def shows_wallpaper(shot, wallpaper, sprites):
    """Whether shot is the wallpaper covering it with sprites over it."""
    n, total = differs_from_covering(shot, wallpaper)
    return sprites < n < 0.05 * total


def cases_of(namespace):
    """A driver's cases: its functions named case_NAME, by NAME."""
    return {name[5:]: f for name, f in namespace.items()
            if name.startswith("case_") and callable(f)}


def main(doc, cases, make_rig, options=(), tools=("xdotool",), skip=None, argv=None,
         needs_display=True):
    """The command line of a driver, giving the process's exit code.

    `DRIVER --list` prints the case names, one a line. `DRIVER CASE OPTIONS`
    runs that case on the rig that make_rig(args) makes, after checking what
    it needs: 0 passed, 1 failed, SKIP when skip(args) gives a reason or there
    is no X display where needs_display. options are (flag, argparse keywords) pairs; tools, the
    programs the case runs, or a function of args that names them."""
    argv = sys.argv[1:] if argv is None else argv
    if "--list" in argv:
        print("\n".join(sorted(cases)))
        return 0
    ap = argparse.ArgumentParser(description=doc,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("case", choices=sorted(cases))
    ap.add_argument("--list", action="store_true", help="print the case names and end")
    for flag, kw in options:
        ap.add_argument(flag, **kw)
    a = ap.parse_args(argv)
    reason = skip(a) if skip else None
    if reason:
        print("%s: skipped" % reason)
        return SKIP
    if needs_display and not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIP
    for tool in tools(a) if callable(tools) else tools:
        if shutil.which(tool) is None:
            print("%s is missing" % tool)
            return 1
    return run_case(a.case, make_rig(a), cases[a.case])


def run_case(name, rig, run):
    """Runs one case on a rig, which it closes however the case ends, also
    when CTest ends it (SIGTERM on a timeout); gives 0 passed, 1 failed."""
    signal.signal(signal.SIGTERM, lambda *_: (rig.close(), sys.exit(1)))
    try:
        run(rig)
    except Failure as e:
        print("FAILED %s: %s" % (name, e))
        return 1
    finally:
        rig.close()
    print("passed %s" % name)
    return 0
