#!/usr/bin/env python3
"""End-to-end tests of the saver on an X screen (the private Xvfb of
scripts/test.sh): each case starts the real program from a private copy, so
that its settings file and instance guard are its own, drives it with xdotool
and looks at the screen through xprobe.

    e2e.py CASE --exe build/pelgrim-saver --probe build/tests/e2e/xprobe
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import (GTK_MODULE, SECTION, TEXTS, Failure, ProcessRig, cases_of,  # noqa: E402
                        check, check_readable, copy_program, main, text_lines)


class Rig(ProcessRig):
    def __init__(self, exe, probe):
        super().__init__("pg-e2e-")
        self.exe = copy_program(exe, self.dir)
        self.ini = self.exe + ".INI"
        self.probe = probe
        # NO_AT_BRIDGE: no accessibility bus, which a bare test machine lacks
        # and which GTK would otherwise go looking for.
        self.env.update(XDG_RUNTIME_DIR=self.dir, NO_AT_BRIDGE="1")
        self.holder = None

    def paint_root(self):
        if self.holder is None:
            self.holder = subprocess.Popen([self.probe, "hold"], env=self.env,
                                           stdout=subprocess.PIPE, text=True)
            self.procs.append(self.holder)
            check(self.holder.stdout.readline().strip() == "ready", "could not paint the root")

    def start(self, *args):
        return self.spawn([self.exe, *args])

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


def case_saver_asks_for_full_screen(rig):
    # Topmost alone leaves a compositor's panels over it; the window manager
    # is asked for full screen too. With no manager here the state stays as
    # the program set it.
    p = rig.start_saver()
    ids = rig.x("xdotool", "search", "--onlyvisible", "--pid", str(p.pid)).split()
    check(len(ids) == 1, "the saver shows %d windows" % len(ids))
    state = rig.x("xprop", "-id", ids[0], "_NET_WM_STATE")
    for s in ("_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE"):
        check(s in state.replace(",", " ").split(), "%s missing from %r" % (s, state))
    rig.x("xdotool", "key", "q")
    rig.ends(p)


def case_mouse_moves(rig):
    # The window appeared under the pointer; whatever that brought has been
    # handled before the first move is made.
    p = rig.start_saver()
    time.sleep(1.0)
    for n in range(1, 4):
        rig.x("xdotool", "mousemove_relative", "--", "3", "2")
        try:
            rig.still_runs(p, 0.4 if n < 3 else 1.0)
        except Failure as e:
            raise Failure("after move %d: %s" % (n, e))
    rig.x("xdotool", "mousemove_relative", "--", "3", "2")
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
    # The designed texts in the C locale (the rig's) and in Japanese, their
    # English in an English locale; drawn as letters, not as boxes.
    for locale, language in (("C.UTF-8", "ja"), ("ja_JP.UTF-8", "ja"), ("en_US.UTF-8", "en")):
        rig.set_locale(locale)
        rig.x("xdotool", "mousemove", "5", "5")  # keys must not depend on the pointer
        p = rig.start("/a")
        deadline = time.time() + 15
        win = ""
        while not win:
            check(p.poll() is None, "ended without a box: %r" % rig.output(p))
            check(time.time() < deadline, "%s: no box appeared" % locale)
            time.sleep(0.1)
            win = rig.x("xdotool", "search", "--onlyvisible", "--name",
                        "^%s$" % TEXTS[language]["box"])
        # No window manager hands the box the keyboard here: it takes it itself.
        rig.still_runs(p, 0.3)
        shot = os.path.abspath("password_box.%s.png" % locale)
        rig.x("import", "-window", win.split()[0], shot)
        w, h = map(int, rig.x("identify", "-format", "%w %h", shot).split())
        lines = text_lines(shot, (0, 0, w, h - 50))  # above the button row
        check(lines, "%s: the box shows no text" % locale)
        check_readable(shot, lines[0], TEXTS[language]["password"], "%s: the box" % locale)
        rig.x("xdotool", "key", "Return")
        rig.ends(p)
        check(not os.path.exists(rig.ini), "the password box touched the settings file")


def case_without_the_gtk_module(rig):
    # A copy without its GTK face still runs the saver; the box says its text
    # on standard error and the dialog says why it cannot open.
    os.remove(os.path.join(rig.dir, GTK_MODULE))
    for switch, code, says in (("/A", 0, TEXTS["ja"]["password"]), ("/C", 1, "cannot open")):
        p = rig.start(switch)
        out = p.communicate(timeout=rig.END)[0].decode(errors="replace")
        check(p.returncode == code and GTK_MODULE in out and says in out,
              "%s: exit code %d, output %r" % (switch, p.returncode, out))
    case_saver_covers_screen_and_writes_defaults(rig)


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


BUS_PROGRAMS = ("dbus-launch", "dbus-daemon", "at-spi-bus-launcher")


def bus_processes(display):
    """The D-Bus helpers now running that were started on this display (the
    libraries' autolaunch hands it down to them), by process id."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/comm" % pid) as f:
                name = f.read().strip()
            if name not in BUS_PROGRAMS:
                continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if ("DISPLAY=" + display).encode() in env:
            found[int(pid)] = name
    return found


def children(pid):
    kids = []
    for d in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % d) as f:
                if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                    kids.append(int(d))
        except (OSError, ValueError, IndexError):
            pass
    return kids


def case_no_session_bus_of_its_own(rig):
    """With no session bus named in the environment, neither the saver, nor
    the dialog (GTK, with its accessibility bridge), nor the hack starts
    one: no child of the program, and no D-Bus helper on this display,
    during the run or after it."""
    from hack import Host  # noqa: E402 (hack.py builds on this file)
    rig.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    rig.env.pop("NO_AT_BRIDGE", None)
    display = rig.env["DISPLAY"]
    host = Host(rig, "400x300+0+0", shot=False)
    # A bus that something else started on this private display earlier
    # (a test's SDL or GTK) would be found and used in place of a new one,
    # hiding the fault: it goes first.
    for pid in bus_processes(display):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    time.sleep(0.2)
    left = bus_processes(display)
    for what, args in (("the saver", ["/S"]), ("the dialog", ["/C"]),
                       ("the hack", ["--window-id", host.id])):
        p = rig.start(*args)
        deadline = time.time() + 1.5  # the first frames, with their joystick polls
        while time.time() < deadline:
            check(p.poll() is None, "%s ended: %r" % (what, rig.output(p)))
            kids = children(p.pid)
            check(not kids, "%s started processes %r" % (what, kids))
            time.sleep(0.1)
        p.terminate()
        p.wait(timeout=rig.END)
        time.sleep(0.5)
        new = {k: v for k, v in bus_processes(display).items() if k not in left}
        for pid in new:  # this test's to end, so that the next case starts clean
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        check(not new, "%s left D-Bus helpers running: %r" % (what, new))


# The options of the drivers that start the program on this rig.
OPTIONS = (("--exe", dict(required=True, help="the built pelgrim-saver")),
           ("--probe", dict(required=True, help="the built xprobe")))
# The programs its cases run: xdotool drives, ImageMagick looks.
TOOLS = ("xdotool", "import", "convert", "identify")

if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), lambda a: Rig(a.exe, a.probe), OPTIONS,
                  tools=TOOLS))
