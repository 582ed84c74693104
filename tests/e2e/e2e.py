#!/usr/bin/env python3
"""End-to-end tests of the saver on an X screen (the private Xvfb of
scripts/test.sh): each case starts the real program from a private copy, so
that its settings file and instance guard are its own, drives it with xdotool
and looks at the screen through xprobe.

    e2e.py CASE --exe build/pelgrim-saver --probe build/tests/e2e/xprobe
"""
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


class Failure(Exception):
    pass


def check(cond, msg):
    if not cond:
        raise Failure(msg)


class Rig:
    def __init__(self, exe, probe):
        self.dir = tempfile.mkdtemp(prefix="pg-e2e-")
        self.exe = os.path.join(self.dir, "pelgrim-saver")
        shutil.copy2(exe, self.exe)
        self.ini = self.exe + ".INI"
        self.probe = probe
        # NO_AT_BRIDGE: no accessibility bus, which a bare test machine lacks
        # and which GTK would otherwise go looking for.
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, NO_AT_BRIDGE="1")
        self.procs = []
        self.holder = None

    def paint_root(self):
        if self.holder is None:
            self.holder = subprocess.Popen([self.probe, "hold"], env=self.env,
                                           stdout=subprocess.PIPE, text=True)
            self.procs.append(self.holder)
            check(self.holder.stdout.readline().strip() == "ready", "could not paint the root")

    def close(self):
        for p in self.procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, *args):
        p = subprocess.Popen([self.exe, *args], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def x(self, *args):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        return r.stdout.strip()

    def probe_value(self, *args):
        out = self.x(self.probe, *args)
        return {k: int(v) for k, v in (f.split("=") for f in out.split())}

    def windows(self):
        return self.probe_value("windows")["windows"]

    def start_saver(self, *extra):
        self.paint_root()
        base = self.windows()
        p = self.start("/S", *extra)
        deadline = time.time() + 15
        while self.windows() <= base:
            check(p.poll() is None, "the saver ended before showing: %r" % self.output(p))
            check(time.time() < deadline, "the saver's window did not appear")
            time.sleep(0.05)
        time.sleep(1.0)  # the first frames
        check(p.poll() is None, "the saver ended by itself")
        return p

    def output(self, p):
        try:
            return p.stdout.read().decode(errors="replace") if p.poll() is not None else ""
        except Exception:
            return ""

    def ends(self, p, within=5.0):
        try:
            code = p.wait(timeout=within)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.1f s" % within)
        check(code == 0, "exit code %d, output %r" % (code, self.output(p)))

    def still_runs(self, p, wait=0.8):
        time.sleep(wait)
        check(p.poll() is None, "the saver ended (code %r)" % p.poll())

    def settings(self):
        with open(self.ini, "rb") as f:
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


def case_saver_covers_screen_and_writes_defaults(rig):
    p = rig.start_saver()
    c = rig.probe_value("compare")
    ratio = c["equal"] / c["total"]
    check(ratio > 0.6, "only %.1f%% of the screen shows the desktop copy" % (100 * ratio))
    check(c["total"] - c["equal"] > 200, "no sprites over the desktop copy")
    s = rig.settings()
    check(s.get("INTERVAL") == "50" and s.get("マナ") == "50", "settings file holds %r" % s)
    rig.x("xdotool", "key", "q")
    rig.ends(p)


def case_mouse_moves(rig):
    p = rig.start_saver()
    rig.x("xdotool", "mousemove_relative", "--", "2", "1")
    rig.still_runs(p)
    for _ in range(4):
        rig.x("xdotool", "mousemove_relative", "--", "3", "2")
        time.sleep(0.05)
    rig.ends(p)


def case_any_key(rig):
    for key in ("Left", "a", "shift"):
        p = rig.start_saver()
        rig.x("xdotool", "key", key)
        try:
            rig.ends(p)
        except Failure as e:
            raise Failure("key %s: %s" % (key, e))


def case_left_click(rig):
    p = rig.start_saver()
    rig.x("xdotool", "click", "1")
    rig.ends(p)


def case_right_click(rig):
    p = rig.start_saver()
    rig.x("xdotool", "click", "3")
    rig.still_runs(p, 1.0)
    rig.x("xdotool", "key", "q")
    rig.ends(p)


def case_second_start(rig):
    p = rig.start_saver()
    base = rig.windows()
    for args in (["/S"], ["/C"], ["/A"], [], ["/P"]):
        q = rig.start(*args)
        try:
            rig.ends(q, within=3.0)
        except Failure as e:
            raise Failure("second start %r: %s" % (args, e))
        check(rig.windows() == base, "second start %r showed a window" % (args,))
    check(p.poll() is None, "the first saver ended")
    rig.x("xdotool", "key", "q")
    rig.ends(p)


def case_preview(rig):
    base = rig.windows()
    p = rig.start("/P", "1234")
    rig.ends(p, within=3.0)
    check(rig.windows() == base, "/P showed a window")
    check(not os.path.exists(rig.ini), "/P touched the settings file")


def case_password_box(rig):
    rig.x("xdotool", "mousemove", "5", "5")  # keys must not depend on the pointer
    p = rig.start("/a")
    deadline = time.time() + 15
    win = ""
    while not win:
        check(p.poll() is None, "ended without a box: %r" % rig.output(p))
        check(time.time() < deadline, "no box appeared")
        time.sleep(0.1)
        win = rig.x("xdotool", "search", "--onlyvisible", "--name", "^Pelgrimセーバー$")
    # No window manager hands the box the keyboard here: it takes it itself.
    rig.still_runs(p, 0.3)
    rig.x("xdotool", "key", "Return")
    rig.ends(p)
    check(not os.path.exists(rig.ini), "the password box touched the settings file")


def case_settings_used_as_read(rig):
    content = ("[%s]\r\nINTERVAL=500\r\nマナ=7\r\n" % SECTION).encode("cp932")
    with open(rig.ini, "wb") as f:
        f.write(content)
    p = rig.start_saver()
    # 500 ms frames: of 12 screenshots 100 ms apart only a few differ, one
    # per frame shown while they were taken.
    got = rig.probe_value("changes", "12", "100")
    slow = got["changes"]
    rig.x("xdotool", "key", "q")
    rig.ends(p)
    with open(rig.ini, "rb") as f:
        check(f.read() == content, "the settings file was rewritten")
    most = got["ms"] // 500 + 1
    check(slow <= most, "%d screenshots changed in %d ms: frames faster than 500 ms" % (slow, got["ms"]))
    # The same machine at 50 ms frames changes nearly every time.
    os.remove(rig.ini)
    p = rig.start_saver()
    fast = rig.probe_value("changes", "12", "100")["changes"]
    rig.x("xdotool", "key", "q")
    rig.ends(p)
    check(fast > slow, "50 ms frames changed the screen %d times, 500 ms %d times" % (fast, slow))


CASES = {name[5:]: f for name, f in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case", choices=sorted(CASES))
    ap.add_argument("--exe", required=True)
    ap.add_argument("--probe", required=True)
    a = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped")
        return SKIP
    for tool in ("xdotool",):
        if shutil.which(tool) is None:
            print("%s is missing" % tool)
            return 1
    rig = Rig(a.exe, a.probe)
    signal.signal(signal.SIGTERM, lambda *_: (rig.close(), sys.exit(1)))
    try:
        CASES[a.case](rig)
    except Failure as e:
        print("FAILED %s: %s" % (a.case, e))
        return 1
    finally:
        rig.close()
    print("passed %s" % a.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
