#!/usr/bin/env python3
"""End-to-end tests of the game's scale on a 4K screen: the real program on
an X screen of its own at 3840x2160 (a private Xvfb, so that the one of
scripts/test.sh keeps its size), with the desktop's settings as a session
sets them (the resource Xft.dpi, GDK_SCALE), measuring from the screen the
size the girl is drawn at (xprobe girl).

    scale.py CASE --exe build/pelgrim-saver --probe build/tests/e2e/xprobe
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import OPTIONS  # noqa: E402
from e2e_common import SECTION, Failure, cases_of, check, main  # noqa: E402
from hack import HackRig, Host  # noqa: E402

WIDTH, HEIGHT = 3840, 2160
HIDPI = "Xft.dpi:\t192\n"


class ScaleRig(HackRig):
    """The hack tests' rig on an X screen of its own, at 4K."""

    def __init__(self, exe, probe):
        super().__init__(exe, probe)
        self.xvfb = None

    def open_screen(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            # -noreset, as in scripts/test.sh: not started over between the cases' programs.
            ["Xvfb", "-displayfd", str(w), "-noreset", "-screen", "0",
             "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.procs.append(self.xvfb)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        check(number.isdigit(), "could not start a %dx%d Xvfb" % (WIDTH, HEIGHT))
        self.env["DISPLAY"] = ":" + number
        self.paint_root()  # also keeps the server from resetting between programs

    def resources(self, text):
        self.x(self.probe, "resources", text, check_rc=True)

    def girl(self, window=None, within=15):
        """The size she is drawn at, once she is found on the screen."""
        deadline = time.time() + within
        while True:
            got = self.x(self.probe, "girl", *([window] if window else []))
            if got != "girl=none":
                return got.split("=", 1)[1]
            check(time.time() < deadline, "the girl is nowhere on the screen")
            time.sleep(0.2)


def case_saver_follows_the_desktops_scale(rig):
    rig.open_screen()
    # (resources, environment, arguments, SCALE in the file, her size)
    cases = [
        (HIDPI, {}, [], None, "96x128"),
        ("", {"GDK_SCALE": "2"}, [], None, "96x128"),
        ("Xft.dpi:\t96\n", {}, [], None, "48x64"),
        ("", {}, [], None, "48x64"),
        (HIDPI, {"GDK_SCALE": "1"}, [], None, "48x64"),
        (HIDPI, {}, ["--scale", "1"], None, "48x64"),
        ("", {}, [], "3", "144x192"),
        (HIDPI, {}, ["--scale", "0"], "3", "96x128"),
    ]
    for resources, env, args, key, want in cases:
        what = "%r %r %r SCALE=%s" % (resources, env, args, key)
        rig.resources(resources)
        if key is None:
            if os.path.exists(rig.ini):
                os.remove(rig.ini)
        else:
            with open(rig.ini, "wb") as f:
                f.write(("[%s]\r\nSCALE=%s\r\n" % (SECTION, key)).encode("cp932"))
        saved = dict(rig.env)
        rig.env.update(env)
        try:
            p = rig.start_saver(*args)
        finally:
            rig.env = saved
        try:
            got = rig.girl()
            check(got == want, "%s: she is drawn at %s, not %s" % (what, got, want))
            # The desktop copy keeps the screen's own pixels: most of the
            # screen is the root's pattern exactly.
            c = rig.probe_value("compare")
            check(c["total"] == WIDTH * HEIGHT and c["equal"] > 0.9 * c["total"],
                  "%s: %d of %d pixels show the desktop" % (what, c["equal"], c["total"]))
        except Failure as e:
            rig.x("import", "-window", "root", "-resize", "25%",
                  os.path.abspath("scale_saver_failed.png"))
            raise e
        rig.x("xdotool", "key", "q")
        rig.ends(p)
        if key is not None:
            with open(rig.ini, "rb") as f:
                check(b"SCALE=" + key.encode() in f.read(), "%s: the saver rewrote SCALE" % what)


def case_hack_at_the_hosts_scale_and_a_preview_at_one(rig):
    rig.open_screen()
    rig.resources(HIDPI)
    whole = Host(rig, "%dx%d+0+0" % (WIDTH, HEIGHT))
    p = rig.hack("--window-id", whole.id)
    got = rig.girl(whole.id)
    check(got == "96x128", "in the host's screen she is drawn at %s" % got)
    whole.tell("destroy")
    rig.ends_with(p, 0)
    # The preview: the whole screenshot scaled down, and the game at scale 1.
    preview = Host(rig, "400x300+100+100")
    p = rig.hack("--root", env={"XSCREENSAVER_WINDOW": preview.id})
    preview.wait_for_picture(p)
    preview.snapshot("scale_preview.png")
    got = rig.girl(preview.id)
    check(got == "48x64", "in the preview she is drawn at %s" % got)
    preview.tell("destroy")
    rig.ends_with(p, 0)


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), lambda a: ScaleRig(a.exe, a.probe), OPTIONS,
                  tools=("xdotool", "import", "Xvfb")))
