#!/usr/bin/env python3
"""End-to-end tests of the saver as a hack, on the rig of e2e.py: the real
program from a private copy draws into windows that xprobe makes as a host
makes them (holding the input, with XScreenSaver's screenshot property), on
the private Xvfb of scripts/test.sh. The screenshots are left in the working
folder (build/tests/e2e/hack_*.png).

    hack.py CASE --exe build/pelgrim-saver --probe build/tests/e2e/xprobe
"""
import os
import resource
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import OPTIONS, Rig  # noqa: E402
from e2e_common import (SECTION, Failure, banded_wallpaper, cases_of, check, main,  # noqa: E402
                        shows_wallpaper)

# The picture counts as shown when most of the window is the screenshot's
# part under it and some of it is sprites over it. (A window grown by half
# again, with the old picture left in its corner, shows under two thirds.)
SHOWN = 0.8
SPRITES = 200


class Host:
    """A host's window from xprobe, at GEOMETRY, with XScreenSaver's
    screenshot when shot is set. A window smaller than the screen is a
    preview, which shows the whole screenshot scaled down."""

    def __init__(self, rig, geometry, shot=True):
        self.rig = rig
        self.p = subprocess.Popen([rig.probe, "host", geometry] + (["shot"] if shot else []),
                                  env=rig.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)
        rig.procs.append(self.p)
        line = self.p.stdout.readline().strip()
        check(line.startswith("window="), "no host window: %r" % line)
        self.id = line.split("=", 1)[1]
        size, _, place = geometry.partition("+")
        self.x, self.y = (int(v) for v in place.split("+")) if place else (0, 0)
        self.size = tuple(int(v) for v in size.split("x"))

    def tell(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()
        check(self.p.stdout.readline().strip() == "done", "the host did not %s" % command)
        if command.startswith("resize "):
            self.size = tuple(int(v) for v in command.split()[1:3])

    def preview(self):
        screen = self.rig.probe_value("screen")
        return self.size[0] < screen["width"] or self.size[1] < screen["height"]

    def compare(self):
        what = "shot-miniature" if self.preview() else "shot"
        v = self.rig.probe_value("window-compare", self.id, str(self.x), str(self.y), what)
        return v["equal"], v["total"]

    def wait_for_picture(self, hack, within=15):
        """Waits until the window shows the screenshot with sprites over it."""
        deadline = time.time() + within
        while True:
            check(hack.poll() is None, "the hack ended: %r" % self.rig.output(hack))
            equal, total = self.compare()
            if equal > SHOWN * total and total - equal > SPRITES:
                return equal, total
            check(time.time() < deadline,
                  "window %s shows %.1f%% of the screenshot, %d other pixels"
                  % (self.id, 100.0 * equal / total, total - equal))
            time.sleep(0.1)

    def snapshot(self, name):
        self.rig.x("import", "-window", self.id, os.path.abspath(name), check_rc=True)


class HackRig(Rig):
    def hack(self, *args, env=None):
        if env:
            saved = dict(self.env)
            self.env.update(env)
        try:
            return self.start(*args)
        finally:
            if env:
                self.env = saved

    def hack_in_memory(self, limit, *args):
        """The hack with its address space limited to limit bytes."""
        def cap():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        p = subprocess.Popen([self.exe, *args], env=self.env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=cap)
        self.procs.append(p)
        return p

    def ends_with(self, p, code=0, within=5.0):
        try:
            got = p.wait(timeout=within)
        except subprocess.TimeoutExpired:
            raise Failure("the hack did not end within %.1f s" % within)
        check(got == code, "exit code %d, output %r" % (got, self.output(p)))


def bad_settings(rig):
    """A settings file with values the saver would repair."""
    data = ("[%s]\r\nINTERVAL=0\r\nマナ=1\r\n" % SECTION).encode("cp932")
    with open(rig.ini, "wb") as f:
        f.write(data)
    return data


def case_whole_screen_with_screenshot(rig):
    rig.paint_root()  # a desktop unlike the screenshot, which must win
    before = bad_settings(rig)
    host = Host(rig, "1920x1080+0+0")
    p = rig.hack("--window-id", host.id)
    host.wait_for_picture(p)
    host.snapshot("hack_whole_screen.png")
    # The host holds the input; none of it ends the hack.
    rig.x("xdotool", "mousemove", "100", "100")
    for _ in range(5):
        rig.x("xdotool", "mousemove_relative", "--", "7", "5")
    rig.x("xdotool", "key", "q")
    rig.x("xdotool", "click", "1")
    rig.still_runs(p, 0.5)
    p.send_signal(signal.SIGTERM)
    rig.ends_with(p, 0)
    with open(rig.ini, "rb") as f:
        check(f.read() == before, "the hack rewrote the settings file")


def case_preview_by_environment_resized_then_destroyed(rig):
    rig.paint_root()
    host = Host(rig, "400x300+300+200")
    # As XScreenSaver starts a hack: --root, the window in the environment.
    p = rig.hack("--root", "--interval", "30", env={"XSCREENSAVER_WINDOW": host.id})
    host.wait_for_picture(p)
    host.snapshot("hack_preview.png")
    host.tell("resize 520 360")
    equal, total = host.wait_for_picture(p)
    check(total == 520 * 360, "the window is %d pixels" % total)
    host.snapshot("hack_preview_resized.png")
    host.tell("destroy")
    rig.ends_with(p, 0)
    check(not os.path.exists(rig.ini), "the hack wrote a settings file")


def case_two_at_once(rig):
    rig.paint_root()
    left, right = Host(rig, "400x300+0+0"), Host(rig, "400x300+500+100")
    a = rig.hack("--window-id", str(int(left.id, 16)))
    b = rig.hack("--window-id", right.id, "--mana", "100")
    left.wait_for_picture(a)
    right.wait_for_picture(b)
    rig.x("import", "-window", "root", "-crop", "900x400+0+0", os.path.abspath("hack_two_at_once.png"),
          check_rc=True)
    a.send_signal(signal.SIGINT)
    rig.ends_with(a, 0)
    right.wait_for_picture(b)
    b.send_signal(signal.SIGTERM)
    rig.ends_with(b, 0)


def case_hangup_ends_it_as_a_stop_does(rig):
    host = Host(rig, "400x300+0+0")
    p = rig.hack("--window-id", host.id)
    host.wait_for_picture(p)
    p.send_signal(signal.SIGHUP)
    rig.ends_with(p, 0)


def keyfile_naming(rig, wallpaper):
    """The environment of a GSettings keyfile that names wallpaper as GNOME's
    (none when it is None)."""
    config = os.path.join(rig.dir, "config-%d" % len(os.listdir(rig.dir)))
    os.makedirs(os.path.join(config, "glib-2.0", "settings"))
    with open(os.path.join(config, "glib-2.0", "settings", "keyfile"), "w") as f:
        if wallpaper:
            f.write("[org/gnome/desktop/background]\npicture-uri='file://%s'\n" % wallpaper)
    return {"GSETTINGS_BACKEND": "keyfile", "XDG_CONFIG_HOME": config}


def case_wallpaper_where_the_host_gives_no_screenshot(rig):
    rig.paint_root()  # the root under a window on the screen is no picture of the desktop
    host = Host(rig, "640x360+100+100", shot=False)
    wall = banded_wallpaper(os.path.join(rig.dir, "wall.png"))
    p = rig.hack("--window-id", host.id, env=keyfile_naming(rig, wall))
    shot = os.path.abspath("hack_wallpaper.png")

    def shown():
        check(p.poll() is None, "the hack ended: %r" % rig.output(p))
        host.snapshot(shot)
        return shows_wallpaper(shot, wall, SPRITES)
    deadline = time.time() + 15
    while not shown():
        check(time.time() < deadline, "the window never showed the wallpaper with sprites")
        time.sleep(0.2)
    p.send_signal(signal.SIGTERM)
    rig.ends_with(p, 0)
    # Nothing named: black, not the host's own window read back.
    p = rig.hack("--window-id", host.id, env=keyfile_naming(rig, None))
    deadline = time.time() + 15
    while True:
        v = rig.probe_value("window-compare", host.id, "0", "0", "black")
        if v["equal"] > SHOWN * v["total"] and v["total"] - v["equal"] > SPRITES:
            break
        check(p.poll() is None and time.time() < deadline,
              "the window never showed black with sprites (%r)" % v)
        time.sleep(0.2)
    p.send_signal(signal.SIGTERM)
    rig.ends_with(p, 0)


def case_bad_values_are_refused(rig):
    host = Host(rig, "200x100+0+0", shot=False)
    gone = Host(rig, "200x100+300+0", shot=False)
    gone.tell("destroy")
    base = rig.windows()
    cases = [
        (["--root", "--interval", "0"], {}, "'--interval': '0' is not a whole number of 1 or more"),
        (["--window-id", host.id, "--mana", "many"], {},
         "'--mana': 'many' is not a whole number of 5 or more"),
        (["--window-id", "0x"], {}, "'--window-id': '0x' is not a window id"),
        (["--window-id", gone.id], {}, "there is no window %s on display" % gone.id),
        (["--root"], {"XSCREENSAVER_WINDOW": "root"},
         "$XSCREENSAVER_WINDOW: 'root' is not a window id"),
        (["--root"], {"XSCREENSAVER_WINDOW": gone.id}, "there is no window %s" % gone.id),
        (["--root", "/S"], {}, "the switch '/S' does not go with '--root'"),
    ]
    for args, env, message in cases:
        e = dict(rig.env, **env)
        r = subprocess.run([rig.exe, *args], env=e, capture_output=True, text=True, timeout=10)
        what = "%r %r" % (args, env)
        check(r.returncode == 2, "%s: exit code %d, %r" % (what, r.returncode, r.stderr))
        check(r.stderr.startswith("pelgrim-saver: ") and message in r.stderr,
              "%s: said %r" % (what, r.stderr))
        check(not r.stdout, "%s: printed %r" % (what, r.stdout))
    check(rig.windows() == base, "a refused start showed a window")
    check(not os.path.exists(rig.ini), "a refused start wrote a settings file")


def case_huge_window_ends_with_a_message(rig):
    """A host window larger than the saver draws on, at the start or after a
    resize, and one within the limit that the memory does not hold, each end
    the hack with exit code 1 and a message, not an abort."""
    # 8192x8192 is two blocks of 256 MiB (the desktop copy and the window's
    # image) beside the libraries' mappings: it runs in 600 MiB of address
    # space, not in 400.
    roomy, tight = 6000000 * 1024, 400 * 1024 * 1024
    too_large = "Pelgrim: the window is 32767x32767 pixels, more than the saver draws on"
    cases = [
        ("32767x32767 from the start", "32767x32767+0+0", None, roomy, too_large),
        ("400x300 grown to 32767x32767", "400x300+0+0", "resize 32767 32767", roomy, too_large),
        ("8192x8192 in too little memory", "8192x8192+0+0", None, tight,
         "Pelgrim: out of memory for the 8192x8192 window"),
    ]
    for what, geometry, then, limit, message in cases:
        host = Host(rig, geometry, shot=False)
        p = rig.hack_in_memory(limit, "--window-id", host.id)
        if then:
            rig.still_runs(p, 1.0)
            host.tell(then)
        try:
            code = p.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the hack did not end" % what)
        said = rig.output(p)
        check(code == 1 and message in said, "%s: exit code %d, said %r" % (what, code, said))
        host.tell("destroy")


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), lambda a: HackRig(a.exe, a.probe), OPTIONS,
                  tools=("xdotool", "import")))
