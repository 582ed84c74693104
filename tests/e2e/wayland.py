#!/usr/bin/env python3
"""End-to-end tests of the saver on Wayland: Debian's sway with its headless
backend and pixman renderer as the desktop, run as nobody (sway refuses root)
with a private XDG_RUNTIME_DIR and no X at all; grim takes the screenshots,
wtype presses keys and wlpointer (built here) moves and clicks a virtual
pointer. A weston without a seat stands for a compositor that cannot show
the saver. The screenshots are left in the working folder
(build/tests/e2e/wayland_*.png).

    wayland.py CASE --exe build/pelgrim-saver --pointer build/tests/e2e/wlpointer
"""
import glob
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import GTK_MODULE, Failure, ProcessRig, cases_of, check, main  # noqa: E402

W, H = 1280, 720
SPRITES = 200      # pixels that sprites change, at the least
SHOWN = 0.95       # of the screen, the picture under the sprites (a stretched one shows 87 %)
KEYFILE = "[org/gnome/desktop/background]\npicture-uri='file://%s'\n"


class SwayRig(ProcessRig):
    """A headless sway of nobody's, and the program copied where nobody can
    run it; every command of the test runs as nobody in sway's session."""

    def __init__(self, exe, pointer):
        super().__init__("pg-wayland-")
        os.chmod(self.dir, 0o755)
        self.exe = self.install(exe, "pelgrim-saver")
        module = os.path.join(os.path.dirname(os.path.abspath(exe)), GTK_MODULE)
        if os.path.exists(module):
            self.install(module, GTK_MODULE)
        self.pointer_exe = self.install(pointer, "wlpointer")
        self.run_dir = self.folder("run", 0o700)
        self.out = self.folder("out", 0o755)
        self.home = self.folder("home", 0o755)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.run_dir,
            "LANG": "C.UTF-8",
        }
        self.compositor = None
        self.pointer = None

    def install(self, src, name):
        dst = os.path.join(self.dir, name)
        shutil.copy(src, dst)
        os.chmod(dst, 0o755)
        return dst

    def folder(self, name, mode):
        path = os.path.join(self.dir, name)
        os.makedirs(path)
        os.chmod(path, mode)
        shutil.chown(path, "nobody", "nogroup")
        return path

    def as_nobody(self, argv):
        # By its full path: a test may give nobody a PATH of its own.
        return [shutil.which("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + list(argv)

    def start_compositor(self, argv, env):
        log = open(os.path.join(self.dir, "compositor.log"), "w")
        self.compositor = subprocess.Popen(self.as_nobody(argv), env=dict(self.env, **env),
                                           stdin=subprocess.DEVNULL, stdout=log,
                                           stderr=subprocess.STDOUT)
        self.procs.append(self.compositor)
        deadline = time.time() + 15
        while True:
            socks = [s for s in glob.glob(os.path.join(self.run_dir, "wayland-*"))
                     if not s.endswith(".lock")]
            if socks:
                self.env["WAYLAND_DISPLAY"] = os.path.basename(socks[0])
                return
            check(self.compositor.poll() is None, "the compositor ended: %s" % self.log())
            check(time.time() < deadline, "the compositor made no socket: %s" % self.log())
            time.sleep(0.1)

    def log(self):
        with open(os.path.join(self.dir, "compositor.log")) as f:
            return f.read()[-2000:]

    def start_sway(self, background, xwayland=False):
        config = os.path.join(self.dir, "sway.config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution %dx%d\n" % (W, H))
            f.write("output * bg %s stretch\n" % background)
            if xwayland:
                # Its X display, as sway hands it to the programs it starts.
                f.write("exec sh -c 'echo \"$DISPLAY\" > %s/display'\n" % self.out)
            else:
                f.write("xwayland disable\n")
        self.start_compositor(["sway", "-c", config], {
            "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"})
        # The desktop is up when its background shows.
        self.wait_for("sway never showed its background",
                      lambda: self.differ(self.grim("desktop", keep=False), background) < W * H // 100,
                      15)

    def start_pointer(self):
        self.pointer = subprocess.Popen(self.as_nobody([self.pointer_exe]), env=self.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.procs.append(self.pointer)
        check(self.pointer.stdout.readline().strip() == "ready", "no virtual pointer")

    def tell_pointer(self, line):
        self.pointer.stdin.write(line + "\n")
        self.pointer.stdin.flush()
        check(self.pointer.stdout.readline().strip() == "done", "the pointer did not %s" % line)

    def start(self, *args, env=None, log=None):
        out = open(log, "w") if log else subprocess.PIPE
        p = subprocess.Popen(self.as_nobody([self.exe, *args]), env=dict(self.env, **(env or {})),
                             stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def grim(self, name, keep=True):
        """A screenshot of the output, kept as build/tests/e2e/wayland_NAME.png
        (names differ from case to case, which run at the same time)."""
        shot = os.path.join(self.out, name + ".png")
        r = subprocess.run(self.as_nobody(["grim", shot]), env=self.env, capture_output=True,
                           text=True, timeout=30)
        check(r.returncode == 0, "grim failed: %s" % r.stderr.strip())
        if not keep:
            return shot
        kept = os.path.abspath("wayland_%s.png" % name)
        shutil.copy(shot, kept)
        return kept

    def differ(self, a, b):
        """Pixels of two pictures that differ by more than a little."""
        r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "6%", a, b, "null:"],
                           capture_output=True, text=True, timeout=30)
        try:
            return int(float(r.stderr.split()[0]))
        except (ValueError, IndexError):
            raise Failure("compare failed: %s" % r.stderr.strip())

    def wait_for(self, what, cond, within):
        deadline = time.time() + within
        while not cond():
            check(time.time() < deadline, "%s within %d s" % (what, within))
            time.sleep(0.2)

    def shows(self, p, picture, name):
        """Waits until the output shows picture with sprites moving over it."""
        total = W * H
        state = {}

        def over_picture():
            check(p.poll() is None, "the saver ended: %r" % self.output(p))
            shot = self.grim(name)
            state["diff"] = d = self.differ(shot, picture)
            return SPRITES < d < (1 - SHOWN) * total
        self.wait_for("the output never showed the picture with sprites", over_picture, 15)
        first = self.grim(name)
        time.sleep(0.5)
        check(self.differ(first, self.grim(name + "_later")) > SPRITES // 4,
              "the sprites do not move")

    def ends_with(self, p, code, within=10):
        try:
            got = p.wait(timeout=within)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %d s" % within)
        if got != code:
            raise Failure("exit code %d, not %d: %r" % (got, code, self.output(p)))

    def press(self, key):
        # The virtual keyboard is made at wtype's start: the pause gives the
        # saver's surface the keyboard's focus before the key comes.
        r = subprocess.run(self.as_nobody(["wtype", "-s", "400", "-k", key]), env=self.env,
                           capture_output=True, text=True, timeout=30)
        check(r.returncode == 0, "wtype failed: %s" % r.stderr.strip())


def picture(rig, name, *draw):
    path = os.path.join(rig.dir, name + ".png")
    subprocess.run(["convert", *draw, path], check=True, timeout=60)
    os.chmod(path, 0o644)
    return path


def desktop_picture(rig):
    return picture(rig, "background", "-size", "%dx%d" % (W, H), "gradient:orange-navy",
                   "-fill", "green", "-draw", "circle 640,360 640,160",
                   "-fill", "white", "-draw", "rectangle 40,40 400,200")


def case_saver_over_the_screen_ends_by_key(rig):
    background = desktop_picture(rig)
    rig.start_sway(background)
    rig.start_pointer()
    log = os.path.join(rig.dir, "saver.log")
    # Its requests to the compositor are traced, for the pointer's image.
    p = rig.start("/S", env={"WAYLAND_DEBUG": "1"}, log=log)
    rig.shows(p, background, "saver")
    rig.tell_pointer("move 1 0")  # into the window, which then sets the pointer's image
    time.sleep(0.3)
    # The trace while the saver runs; at its end it shows the pointer again.
    with open(log, errors="replace") as f:
        trace = f.read()
    rig.press("q")
    rig.ends(p)
    enter = trace.find("wl_pointer@")
    hidden = [l for l in trace[enter:].splitlines() if ".set_cursor(" in l] if enter >= 0 else []
    # The trace writes a null surface, no pointer image, as "nil".
    shown = [l for l in hidden if ", nil, " not in l]
    check(hidden and not shown, "the pointer is not hidden over the saver: %r" % shown[:3])


def case_pointer_moves_and_clicks(rig):
    background = desktop_picture(rig)
    rig.start_sway(background)
    rig.start_pointer()
    rig.tell_pointer("move 5 5")  # the pointer is there before the saver
    p = rig.start("/S")
    rig.shows(p, background, "moves")
    for _ in range(3):
        rig.tell_pointer("move 7 5")
    rig.still_runs(p, 0.8)
    rig.tell_pointer("move 7 5")
    rig.ends(p)
    p = rig.start("/S")
    rig.shows(p, background, "clicks")
    rig.tell_pointer("button 273 1")
    rig.tell_pointer("button 273 0")
    rig.still_runs(p, 0.8)
    rig.tell_pointer("button 272 1")
    rig.tell_pointer("button 272 0")
    rig.ends(p)


def case_wallpaper_where_grim_is_missing(rig):
    rig.start_sway(desktop_picture(rig))
    # A 4:3 picture with a red band across its top quarter, covering the
    # 16:9 output: cut at top and bottom, not stretched.
    wall = picture(rig, "wallpaper", "-size", "400x300", "xc:navy", "-fill", "red",
                   "-draw", "rectangle 0,0 399,74", "-fill", "yellow", "-draw", "circle 200,170 200,110")
    want = picture(rig, "wallpaper_covering", wall, "-resize", "%dx%d^" % (W, H),
                   "-gravity", "center", "-extent", "%dx%d" % (W, H))
    config = rig.folder("config", 0o755)
    os.makedirs(os.path.join(config, "glib-2.0", "settings"))
    with open(os.path.join(config, "glib-2.0", "settings", "keyfile"), "w") as f:
        f.write(KEYFILE % wall)
    for d, _, fs in os.walk(config):
        for n in [d] + [os.path.join(d, f) for f in fs]:
            shutil.chown(n, "nobody", "nogroup")
    # A PATH without grim, as on a machine that has not installed it.
    p = rig.start("/S", env={"PATH": rig.dir, "GSETTINGS_BACKEND": "keyfile",
                             "XDG_CONFIG_HOME": config})
    rig.shows(p, want, "wallpaper")
    rig.press("Escape")
    rig.ends(p)


def case_started_by_swayidle(rig):
    background = desktop_picture(rig)
    rig.start_sway(background)
    # As the README has it in sway's configuration, with a short timeout.
    idle = subprocess.Popen(rig.as_nobody(["swayidle", "-w", "timeout", "1", rig.exe + " /S"]),
                            env=rig.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    rig.procs.append(idle)

    def saver():
        for d in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink("/proc/%s/exe" % d) == rig.exe:
                    return int(d)
            except OSError:
                pass
        return None
    rig.wait_for("swayidle started no saver", lambda: saver() is not None, 15)
    pid = saver()
    rig.wait_for("the saver never showed the desktop with sprites",
                 lambda: SPRITES < rig.differ(rig.grim("swayidle"), background) < (1 - SHOWN) * W * H,
                 15)
    rig.press("space")
    rig.wait_for("the saver did not end on a key", lambda: not os.path.exists("/proc/%d" % pid), 5)


def case_x11_window_on_xwayland_shows_the_screen_through_grim(rig):
    background = desktop_picture(rig)
    rig.start_sway(background, xwayland=True)
    shown = os.path.join(rig.out, "display")
    rig.wait_for("sway started no XWayland", lambda: os.path.exists(shown) and
                 open(shown).read().strip(), 15)
    # The X11 window, through XWayland: its root reads black, grim gives
    # the screen.
    p = rig.start("/S", env={"DISPLAY": open(shown).read().strip(), "SDL_VIDEODRIVER": "x11"})
    rig.shows(p, background, "xwayland")
    rig.press("q")
    rig.ends(p)


def case_compositor_without_a_seat(rig):
    # weston's headless backend has no input devices, and so no seat: no
    # key or pointer could end a saver there.
    rig.start_compositor(["weston", "--backend=headless-backend.so", "--width=%d" % W,
                          "--height=%d" % H, "--idle-time=0"], {})
    started = time.time()
    p = rig.start("/S")
    rig.ends_with(p, 1)
    out = rig.output(p)  # read once: the program has ended
    check("cannot open a window" in out and "wl_seat" in out, "said %r" % out)
    check(time.time() - started < 5, "took %.1f s to say so" % (time.time() - started))


def needs_root(a):
    if os.geteuid() != 0:
        return "needs root, to run the compositor and the saver as nobody"
    return None


def tools(a):
    names = ["setpriv", "compare", "convert"]
    names += ["weston"] if a.case == "compositor_without_a_seat" else ["sway", "grim", "wtype"]
    if "xwayland" in a.case:
        names.append("Xwayland")
    if a.case == "started_by_swayidle":
        names.append("swayidle")
    return names


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), lambda a: SwayRig(a.exe, a.pointer),
                  (("--exe", dict(required=True, help="the built pelgrim-saver")),
                   ("--pointer", dict(required=True, help="the built wlpointer"))),
                  tools=tools, skip=needs_root, needs_display=False))
