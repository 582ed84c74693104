#!/usr/bin/env python3
"""Tests of the Debian package that scripts/package.sh builds: its control
fields and file list, its contents, and the program installed from it into a
scratch root with dpkg (its dependencies checked against this machine), run
as root and, for the per-user settings, as the ordinary user nobody on the
private Xvfb of scripts/test.sh; and the installed hack run by Debian's own
XScreenSaver and xsecurelock as nobody, set up as the README says.

    package_test.py CASE --deb build/pelgrim-saver_V_ARCH.deb --exe build/pelgrim-saver
                         --probe build/tests/e2e/xprobe
"""
import os
import pwd
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from e2e_common import (SECTION, Failure, ProcessRig, banded_wallpaper, cases_of,  # noqa: E402
                        check, main, read_settings, shows_wallpaper)
from setting_dialog import CANCEL, OK, Dialog  # noqa: E402
from hack import SHOWN, SPRITES, Host  # noqa: E402

BOX_TITLE = "^Pelgrimセーバー$"
SAVER_TITLE = "^PgSaver$"
# Every size of the hicolor theme from the drawing's 16 pixels up.
ICON_SIZES = (16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512)
# The package's private library folder is the architecture's (dpkg-dev, which
# makes the package, tells it).
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                           text=True).stdout.strip()
FILES = {
    "usr/bin/pelgrim-saver",
    "usr/lib/%s/pelgrim-saver/pelgrim-saver-gtk.so" % MULTIARCH,
    "usr/libexec/xscreensaver/pelgrim",
    "usr/share/xscreensaver/config/pelgrim.xml",
    "usr/share/applications/pelgrim-saver.desktop",
    "usr/share/applications/screensavers/pelgrim.desktop",
    "usr/share/man/man6/pelgrim-saver.6.gz",
    "usr/share/man/man6/pelgrim.6.gz",
    "usr/share/doc/pelgrim-saver/changelog.gz",
    "usr/share/doc/pelgrim-saver/copyright",
} | {"usr/share/icons/hicolor/%dx%d/apps/pelgrim-saver.png" % (s, s) for s in ICON_SIZES}
LINKS = {
    "usr/libexec/xscreensaver/pelgrim": "../../bin/pelgrim-saver",
    "usr/share/man/man6/pelgrim.6.gz": "pelgrim-saver.6.gz",
}
# Libraries the program and its GTK module link; the package must ask for each.
LINKED = ("libc6", "libstdc++6", "libsdl2-2.0-0", "libgtk-3-0", "libx11-6", "libxext6", "libxrandr2")


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kw)


def field(deb, name):
    return run("dpkg-deb", "-f", deb, name).stdout.strip()


def relations(text):
    """A Depends-style field as [[(name, op, version), ...alternatives], ...]."""
    out = []
    for clause in filter(None, (c.strip() for c in text.split(","))):
        alts = []
        for alt in clause.split("|"):
            m = re.match(r"\s*([^\s(]+)\s*(?:\(\s*([<>=]+)\s*([^)\s]+)\s*\))?", alt)
            alts.append((m.group(1), m.group(2), m.group(3)))
        out.append(alts)
    return out


def installed_version(name):
    r = run("dpkg-query", "-W", "-f=${Status} ${Version}", name)
    if r.returncode != 0 or not r.stdout.startswith("install ok installed"):
        return None
    return r.stdout.split()[-1]


class PackageRig(ProcessRig):
    """The package installed with dpkg into a scratch root of its own, and the
    program started from there as root or as nobody."""

    def __init__(self, deb, exe, probe, debug):
        super().__init__("pg-package-")
        self.deb, self.built, self.probe, self.debug = deb, exe, probe, debug
        os.chmod(self.dir, 0o755)  # nobody runs the program from inside it
        self.root = os.path.join(self.dir, "root")
        self.exe = os.path.join(self.root, "usr", "bin", "pelgrim-saver")
        self.user = None
        self.env.update(NO_AT_BRIDGE="1", XDG_RUNTIME_DIR=self.folder("run-root", None, 0o700))

    def install(self):
        check(os.path.exists(self.deb), "no package at %s: run scripts/package.sh" % self.deb)
        check(os.path.getmtime(self.deb) >= os.path.getmtime(self.built),
              "%s is older than the program: run scripts/package.sh" % self.deb)
        db = os.path.join(self.root, "var", "lib", "dpkg")
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(db, sub))
        open(os.path.join(db, "status"), "w").close()
        # The scratch database knows none of the libraries; they are this
        # machine's, and the package's own Depends are checked against it.
        r = run("dpkg", "--root=" + self.root, "--force-depends", "-i", self.deb)
        check(r.returncode == 0, "dpkg -i failed: %s" % r.stderr.strip())
        check(os.access(self.exe, os.X_OK), "dpkg installed no program")

    def folder(self, name, owner=None, mode=0o755):
        path = os.path.join(self.dir, name)
        os.makedirs(path, mode)
        os.chmod(path, mode)
        if owner:
            shutil.chown(path, owner)
        return path

    def as_nobody(self, home, xdg_config_home=None):
        self.user = "nobody"
        self.env["HOME"] = home
        if xdg_config_home:
            self.env["XDG_CONFIG_HOME"] = xdg_config_home
        else:
            self.env.pop("XDG_CONFIG_HOME", None)
        self.env["XDG_RUNTIME_DIR"] = self.folder("run-nobody-%d" % len(os.listdir(self.dir)),
                                                  "nobody", 0o700)

    def start(self, *args):
        return self.spawn(self.as_user([self.exe, *args]))

    def as_user(self, argv):
        if self.user:
            argv = ["setpriv", "--reuid=" + self.user, "--regid=nogroup", "--clear-groups"] + argv
        return argv

    def probe_value(self, *args):
        out = self.x(self.probe, *args)
        return {k: int(v) for k, v in (f.split("=") for f in out.split())}

    def hack_pids(self):
        """The processes that run the installed program (a hack), by their
        executable; a process that has ended reads as none."""
        exe = os.path.realpath(self.exe)
        pids = []
        for d in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink("/proc/%s/exe" % d) == exe:
                    pids.append(int(d))
            except OSError:
                pass
        return pids

    def wait_for(self, what, cond, within):
        deadline = time.time() + within
        while not cond():
            check(time.time() < deadline, "%s within %d s" % (what, within))
            time.sleep(0.1)

    def close(self):
        # Hacks whose host was ended by force are this test's to end.
        for pid in self.hack_pids():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        super().close()

    def window(self, p, title, timeout=15):
        deadline = time.time() + timeout
        while True:
            check(p.poll() is None, "the program ended: %r" % self.output(p))
            check(time.time() < deadline, "no window %s appeared" % title)
            w = self.x("xdotool", "search", "--onlyvisible", "--name", title)
            if w:
                return w.split()[0]
            time.sleep(0.1)


def mapped(pid, *names):
    """The files of the process pid's mappings whose paths hold one of names."""
    with open("/proc/%d/maps" % pid) as f:
        paths = {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
    return sorted(p for p in paths if any(n in p for n in names))


def case_files_and_depends(rig):
    deb = rig.deb
    version = run(rig.built, "--version").stdout.split()[-1]
    arch = run("dpkg", "--print-architecture").stdout.strip()
    check(os.path.basename(deb) == "pelgrim-saver_%s_%s.deb" % (version, arch),
          "package named %s" % os.path.basename(deb))
    for name, want in (("Package", "pelgrim-saver"), ("Version", version), ("Architecture", arch)):
        check(field(deb, name) == want, "%s is %r, not %r" % (name, field(deb, name), want))
    # The version is the changelog's newest entry's, signed by the maintainer.
    with open(os.path.join(HERE, "..", "..", "packaging", "changelog")) as f:
        head = f.readline()
        signed = next(l for l in f if l.startswith(" -- "))
    check(head.startswith("pelgrim-saver (%s) " % version), "the changelog begins %r" % head)
    check(signed[4:].startswith(field(deb, "Maintainer") + "  "),
          "Maintainer %r did not sign the changelog: %r" % (field(deb, "Maintainer"), signed))

    listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
    files, links = set(), {}
    for line in listing:
        parts = line.split()
        path = parts[5][2:] if parts[5].startswith("./") else parts[5]
        if line.startswith("d"):
            continue
        files.add(path)
        if line.startswith("l"):
            links[path] = parts[7]
        check(parts[1] == "root/root", "%s belongs to %s" % (path, parts[1]))
    check(files == FILES, "files beyond or missing: %r" % sorted(files ^ FILES))
    check(links == LINKS, "links %r" % links)

    depends = relations(field(deb, "Depends"))
    names = {alt[0] for clause in depends for alt in clause}
    for lib in LINKED:
        check(lib in names, "Depends lacks %s: %r" % (lib, sorted(names)))
    # Only shared libraries: no test tool, no development package.
    for n in names:
        check(n.startswith("lib") and not n.endswith("-dev"), "Depends names %s" % n)
    check("fonts-ipafont-gothic" in {a[0] for c in relations(field(deb, "Recommends")) for a in c},
          "the dialog's face is not recommended")
    # Each clause is met by this machine, on which the package then runs.
    for clause in depends:
        ok = False
        for name, op, ver in clause:
            have = installed_version(name)
            if have and (not op or run("dpkg", "--compare-versions", have,
                                       {"=": "eq"}.get(op, op), ver).returncode == 0):
                ok = True
        check(ok, "nothing here satisfies %r" % (clause,))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


def case_contents(rig):
    r = run("dpkg", "-x", rig.deb, rig.root)
    check(r.returncode == 0, "dpkg -x failed: %s" % r.stderr)
    share = os.path.join(rig.root, "usr", "share")

    xml = ET.parse(os.path.join(share, "xscreensaver", "config", "pelgrim.xml")).getroot()
    check(xml.tag == "screensaver" and xml.get("name") == "pelgrim", "not the pelgrim hack")
    check([c.get("arg") for c in xml.findall("command")] == ["--root"], "command is not --root")
    sliders = {n.get("id"): n for n in xml.findall("number")}
    for sid, arg in (("interval", "--interval %"), ("mana", "--mana %"), ("scale", "--scale %")):
        n = sliders.get(sid)
        check(n is not None and n.get("type") == "slider" and n.get("arg") == arg,
              "no %s slider with %r" % (sid, arg))
        check(int(n.get("low")) <= int(n.get("default")) <= int(n.get("high")),
              "%s default outside its range" % sid)
    check((xml.findtext("_description") or "").strip(), "no description")
    # One text for every language there: the Japanese names beside the English.
    for sid in ("interval", "mana"):
        check(re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", sliders[sid].get("_label")),
              "the %s slider has no Japanese name: %r" % (sid, sliders[sid].get("_label")))

    desktop = os.path.join(share, "applications", "pelgrim-saver.desktop")
    r = run("desktop-file-validate", desktop)
    check(r.returncode == 0 and not r.stdout.strip(), "desktop entry: %s" % (r.stdout + r.stderr))
    with open(desktop, encoding="utf-8") as f:
        entry = dict(l.strip().split("=", 1) for l in f if "=" in l)
    check(entry.get("Exec") == "pelgrim-saver /C", "Exec=%r" % entry.get("Exec"))
    check(entry.get("Icon") == "pelgrim-saver", "Icon=%r" % entry.get("Icon"))
    for key in ("Name", "GenericName", "Comment"):
        check(entry.get(key + "[ja]"), "no %s[ja] beside %s=%r" % (key, key, entry.get(key)))

    # The hack's entry for MATE's list: valid (a hint that menus file it
    # under "Other" is all it may say), in the Screensaver category, and
    # run as MATE runs hacks, by name from XScreenSaver's hack folder.
    saver = os.path.join(share, "applications", "screensavers", "pelgrim.desktop")
    r = run("desktop-file-validate", saver)
    said = [l for l in r.stdout.splitlines() if l.strip() and ": hint: " not in l]
    check(r.returncode == 0 and not said, "hack entry: %s" % (r.stdout + r.stderr))
    with open(saver, encoding="utf-8") as f:
        entry = dict(l.strip().split("=", 1) for l in f if "=" in l)
    check(entry.get("Exec") == "pelgrim --root", "Exec=%r" % entry.get("Exec"))
    check(entry.get("Categories") == "Screensaver;", "Categories=%r" % entry.get("Categories"))
    check("MATE" in entry.get("OnlyShowIn", "").split(";"), "not shown in MATE")

    icon = os.path.join(share, "icons", "hicolor", "%dx%d", "apps", "pelgrim-saver.png")
    for s in ICON_SIZES:
        png = icon % (s, s)
        check(png_size(png) == (s, s), "%s is %r" % (png, png_size(png)))
        # Sharp: the 16-pixel drawing, each pixel a whole block, centred.
        k = s // 16
        want = os.path.join(rig.dir, "icon%d.png" % s)
        run("convert", icon % (16, 16), "-sample", "%dx%d" % (16 * k, 16 * k), "-background", "none",
            "-gravity", "center", "-extent", "%dx%d" % (s, s), want)
        r = run("compare", "-metric", "AE", png, want, "null:")
        check(r.stderr.strip() == "0", "the %d-pixel icon is not the drawing at %d times: %s"
              % (s, k, r.stderr.strip()))

    man = os.path.join(share, "man", "man6", "pelgrim-saver.6.gz")
    r = run("man", "--warnings", "-E", "UTF-8", "-l", man, env=dict(rig.env, MANWIDTH="80"))
    check(r.returncode == 0 and not r.stderr.strip(), "man page: %s" % r.stderr.strip())
    for word in ("pelgrim-saver", "--help", "--version", "XDG_CONFIG_HOME", "--root",
                 "--window-id", "--interval", "--mana", "--scale", "GDK_SCALE", "SIGTERM",
                 "LANGUAGE", "Japanese", "WAYLAND_DISPLAY", "swayidle", "grim", "mate-screensaver"):
        check(word in r.stdout.replace("\u2010", "-"), "man page does not mention %s" % word)


def case_installed_program_runs(rig):
    rig.install()
    r = run(rig.exe, "--version")
    check(r.returncode == 0 and r.stdout == "pelgrim-saver %s\n" % field(rig.deb, "Version"),
          "--version: %r" % r.stdout)
    r = run(os.path.join(rig.root, "usr", "libexec", "xscreensaver", "pelgrim"), "--help")
    check(r.returncode == 0 and r.stdout.startswith("Usage: pelgrim-saver "),
          "the hack's --help: %r" % r.stdout)
    r = run(rig.exe, "--no-such-option")
    check(r.returncode == 2 and "unknown option '--no-such-option'" in r.stderr
          and "--help" in r.stderr and not r.stdout, "bad option: %r" % (r,))
    # With a saver running, the guard ends every further start silently;
    # help and the version still answer.
    saver = rig.start("/S")
    rig.window(saver, SAVER_TITLE)
    # The saver loads no GTK: its face is a module only the dialog and the
    # message box load.
    check(not mapped(saver.pid, "libgtk-3", "pelgrim-saver-gtk"),
          "the saver loaded GTK: %r" % mapped(saver.pid, "libgtk-3", "pelgrim-saver-gtk"))
    r = run(rig.exe, "--help")
    check(r.returncode == 0 and "--version" in r.stdout, "--help beside a saver: %r" % r.stdout)
    rig.x("xdotool", "key", "q")
    rig.ends(saver)
    d = Dialog(rig, "/C")
    module = os.path.join(rig.root, "usr", "lib", MULTIARCH, "pelgrim-saver", "pelgrim-saver-gtk.so")
    check(module in mapped(d.p.pid, "pelgrim-saver-gtk"),
          "the dialog runs without the package's GTK module: %r" % mapped(d.p.pid, "gtk"))
    d.click(CANCEL)
    rig.ends(d.p)
    r = run("dpkg", "--root=" + rig.root, "-r", "pelgrim-saver")
    check(r.returncode == 0, "dpkg -r failed: %s" % r.stderr)
    # Root can write the program's folder, so the saver kept its settings
    # beside the program; that file is root's own, not the package's.
    left = [os.path.join(d, f) for d, _, fs in os.walk(os.path.join(rig.root, "usr")) for f in fs]
    check(left == [rig.exe + ".INI"], "left after removal: %r" % left)


def case_settings_per_user(rig):
    rig.install()
    beside = rig.exe + ".INI"
    # The dialog with $XDG_CONFIG_HOME set.
    home = rig.folder("home", "nobody")
    config = os.path.join(home, "conf")
    rig.as_nobody(home, config)
    d = Dialog(rig)
    d.click(OK)
    rig.ends(d.p)
    ini = os.path.join(config, "pelgrim-saver", "pelgrim-saver.INI")
    check(os.path.exists(ini), "no per-user file at %s" % ini)
    check(os.stat(os.path.dirname(ini)).st_mode & 0o777 == 0o700, "the folder is not private")
    with open(ini, "rb") as f:
        data = f.read()
    check(data == ("[Pelgrimセーバーの情報]\r\nINTERVAL=50\r\n総・マナ量=50\r\nマナ=50\r\n").encode("cp932"),
          "per-user file holds %r" % data)
    # The saver with $XDG_CONFIG_HOME unset: ~/.config.
    rig.as_nobody(home)
    saver = rig.start("/S")
    rig.window(saver, SAVER_TITLE)
    rig.x("xdotool", "key", "q")
    rig.ends(saver)
    ini = os.path.join(home, ".config", "pelgrim-saver", "pelgrim-saver.INI")
    s = read_settings(ini) if os.path.exists(ini) else {}
    check(s.get("INTERVAL") == "50" and s.get("マナ") == "50", "%s holds %r" % (ini, s))
    check(not os.path.exists(beside), "a settings file beside the installed program")


def case_settings_nowhere_to_write(rig):
    rig.install()
    home = rig.folder("home-read-only")  # root's, so nobody cannot write it
    rig.as_nobody(home, os.path.join(home, "conf"))
    d = Dialog(rig)
    d.click(OK)
    box = rig.window(d.p, BOX_TITLE)
    rig.x("xdotool", "windowfocus", "--sync", box)
    rig.x("xdotool", "key", "Return")
    deadline = time.time() + 5
    while rig.x("xdotool", "search", "--onlyvisible", "--name", BOX_TITLE):
        check(time.time() < deadline, "the box stays after Return")
        time.sleep(0.1)
    check(d.p.poll() is None, "the dialog closed although nothing was saved")
    d.click(CANCEL)
    rig.ends(d.p)
    check(not os.listdir(home), "something was written: %r" % os.listdir(home))


def tree_state(top):
    """Every file, folder and link under top with its mode, owner and bytes
    or link target, to tell that nothing changed."""
    state = {}
    for d, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(d, name)
            st = os.lstat(path)
            if os.path.islink(path):
                what = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    what = f.read()
            else:
                what = "folder"
            state[os.path.relpath(path, top)] = (st.st_mode, st.st_uid, what)
    return state


def case_settings_folder_refused(rig):
    """The per-user folder is used only when it is the user's own and closed
    to others' writes, and its file is never written through a link out of
    it; anything else is refused with a message naming the path."""
    rig.install()
    nobody = pwd.getpwnam("nobody").pw_uid
    repair = ("[%s]\r\nINTERVAL=0\r\n" % SECTION).encode("cp932")
    victim = b"important"
    # (what, owner of the folder, its mode, a link in place of the file,
    # the message's end, or None where the folder is used)
    cases = [
        ("another user's folder open to all", "root", 0o777, False,
         ": owned by user 0, not by this user"),
        ("the user's own folder open to all", "nobody", 0o777, False,
         ": writable by other users (mode 0777)"),
        ("a link planted to a file of the user's", "nobody", 0o700, True,
         ": a symbolic link to %s, outside its folder"),
        ("the user's own private folder", "nobody", 0o700, False, None),
    ]
    for i, (what, owner, mode, link, message) in enumerate(cases):
        home = rig.folder("home-%d" % i, "nobody")
        rig.as_nobody(home)
        config = os.path.join(home, ".config")
        os.mkdir(config, 0o755)
        shutil.chown(config, "nobody")
        folder = os.path.join(config, "pelgrim-saver")
        os.mkdir(folder)
        os.chmod(folder, mode)
        ini = os.path.join(folder, "pelgrim-saver.INI")
        target = os.path.join(home, "victim.txt")
        with open(target if link else ini, "wb") as f:
            f.write(victim if link else repair)
        shutil.chown(target if link else ini, owner)
        shutil.chown(folder, owner)
        if link:
            os.symlink(target, ini)
            os.lchown(ini, nobody, -1)
        before = tree_state(home)
        saver = rig.start("/S")
        rig.window(saver, SAVER_TITLE)
        rig.x("xdotool", "key", "q")
        code = saver.wait(timeout=rig.END)
        said = rig.output(saver)
        check(code == 0, "%s: exit code %d, output %r" % (what, code, said))
        if message is None:
            s = read_settings(ini)
            check(s.get("INTERVAL") == "50" and s.get("マナ") == "50", "%s: holds %r" % (what, s))
            check("Pelgrim:" not in said, "%s: said %r" % (what, said))
            continue
        at_fault = ini if link else folder
        expected = ("Pelgrim: the settings are neither read nor saved: " + at_fault +
                    (message % target if link else message))
        check(expected in said, "%s: said %r, not %r" % (what, said, expected))
        check(tree_state(home) == before, "%s: files changed" % what)


def case_lintian_finds_nothing(rig):
    # Errors, warnings and the informational tags, which cover the hardening.
    r = subprocess.run(["lintian", "--display-info", "--tag-display-limit", "0", rig.deb],
                       capture_output=True, text=True, timeout=300)
    tags = [l for l in r.stdout.splitlines() if re.match(r"[EWI]: ", l)]
    check(not tags and r.returncode == 0, "lintian (exit %d):\n%s" % (r.returncode,
                                                                      r.stdout + r.stderr))


def elf_sections(path):
    out = run("readelf", "-S", "-W", path).stdout
    return set(re.findall(r"\]\s+(\.\S+)", out))


def build_id(path):
    m = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-n", path).stdout)
    check(m is not None, "%s has no build id" % path)
    return m.group(1)


def case_program_stripped_with_its_debug_file_beside(rig):
    r = run("dpkg", "-x", rig.deb, rig.root)
    check(r.returncode == 0, "dpkg -x failed: %s" % r.stderr)
    sections = elf_sections(rig.exe)
    for unneeded in (".debug_info", ".debug_line", ".symtab", ".comment", ".note"):
        check(unneeded not in sections, "the packaged program has %s" % unneeded)
    check(os.path.exists(rig.debug), "no debug file at %s" % rig.debug)
    check(".debug_info" in elf_sections(rig.debug), "%s holds no debug information" % rig.debug)
    check(build_id(rig.debug) == build_id(rig.exe), "the debug file is another build's")
    # gdb takes the file the debug link names only when its CRC matches.
    link = subprocess.run(["objcopy", "--dump-section", ".gnu_debuglink=/dev/stdout", rig.exe,
                           os.path.join(rig.dir, "scratch")], capture_output=True, timeout=60)
    check(link.returncode == 0, "no debug link: %r" % link.stderr)
    name = link.stdout.split(b"\0", 1)[0].decode()
    crc = struct.unpack("<I", link.stdout[-4:])[0]
    check(name == os.path.basename(rig.debug), "the debug link names %r" % name)
    with open(rig.debug, "rb") as f:
        check(zlib.crc32(f.read()) == crc, "the debug link's CRC does not match %s" % rig.debug)


def man_exit_status(man):
    """The man page's EXIT STATUS section as {code: text}."""
    r = run("man", "-E", "UTF-8", "-l", man, env=dict(os.environ, MANWIDTH="1000"))
    text = r.stdout.replace("\u2010", "-")
    section = re.search(r"^EXIT STATUS\n(.*?)^\S", text, re.S | re.M)
    check(section is not None, "the man page has no EXIT STATUS")
    return {int(m.group(1)): " ".join(m.group(2).split())
            for m in re.finditer(r"^\s+(\d+)\s+(.*?)(?=^\s+\d+\s|\Z)", section.group(1),
                                 re.S | re.M)}


# The program's paths to each exit status: arguments, whether an X display is
# there, the status, and the words that the man page gives for that status.
EXIT_CASES = (
    (["--help"], True, 0, "--help"),
    (["--version"], True, 0, "--version"),
    (["/P", "1234"], True, 0, "/P"),
    (["/A"], False, 0, "/A"),
    (["/S"], False, 1, "saver"),
    (["/C"], False, 1, "settings dialog"),
    (["--root"], False, 1, "hack mode"),
    (["--no-such-option"], True, 2, "unknown option"),
    (["--mana", "4", "/S"], True, 2, "range"),
    (["--root"], "XSCREENSAVER_WINDOW=x", 2, "XSCREENSAVER_WINDOW"),
    (["--window-id", "0x7ffffff0"], True, 2, "does not exist"),
)


def case_man_page_exit_status_is_the_programs(rig):
    r = run("dpkg", "-x", rig.deb, rig.root)
    check(r.returncode == 0, "dpkg -x failed: %s" % r.stderr)
    documented = man_exit_status(os.path.join(rig.root, "usr", "share", "man", "man6",
                                              "pelgrim-saver.6.gz"))
    no_display = {k: v for k, v in rig.env.items()
                  if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
    seen = set()
    for args, display, code, words in EXIT_CASES:
        env = dict(rig.env) if display else dict(no_display)
        if isinstance(display, str):
            k, v = display.split("=", 1)
            env[k] = v
        got = subprocess.run([rig.exe, *args], env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=30).returncode
        check(got == code, "%r exits with %d, not %d" % (args, got, code))
        check(words in documented.get(code, ""),
              "the man page's status %d does not speak of %r: %r" % (code, words, documented))
        seen.add(code)
    # A saver ended by a key, and a second start beside it.
    saver = rig.start("/S")
    rig.window(saver, SAVER_TITLE)
    got = subprocess.run([rig.exe, "/C"], env=rig.env, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=30).returncode
    check(got == 0 and "another copy" in documented.get(0, ""),
          "a second start exits with %d" % got)
    rig.x("xdotool", "key", "q")
    rig.ends(saver)  # with status 0
    check("input" in documented.get(0, ""), "the man page's status 0 does not speak of input")
    check(set(documented) == seen, "the man page lists %r, the program returns %r"
          % (sorted(documented), sorted(seen)))


def case_settings_taken_over_from_a_file_beside_in_a_read_only_folder(rig):
    # The program's folder is root's; the file beside it is the user's own,
    # writable, but the rename that replaces it cannot be made there.
    rig.install()
    beside = rig.exe + ".INI"
    with open(beside, "wb") as f:
        f.write(("[Pelgrimセーバーの情報]\r\nINTERVAL=80\r\n総・マナ量=30\r\nマナ=30\r\n")
                .encode("cp932"))
    shutil.chown(beside, "nobody")
    with open(beside, "rb") as f:
        kept = f.read()
    home = rig.folder("home", "nobody")
    rig.as_nobody(home)
    ini = os.path.join(home, ".config", "pelgrim-saver", "pelgrim-saver.INI")
    # The saver finds good values and so writes nothing.
    saver = rig.start("/S")
    rig.window(saver, SAVER_TITLE)
    rig.x("xdotool", "key", "q")
    rig.ends(saver)
    check(not os.path.exists(ini), "the saver started a per-user file")
    # The dialog shows the values of the file beside, and OK keeps them.
    d = Dialog(rig)
    d.click(OK)
    rig.ends(d.p)
    check(os.path.exists(ini), "no per-user file at %s" % ini)
    with open(ini, "rb") as f:
        data = f.read()
    # OK writes its keys in the order of the file beside.
    check(data == kept, "per-user file holds %r" % data)
    with open(beside, "rb") as f:
        check(f.read() == kept, "the file beside the program changed")


# ~/.xscreensaver as the README ("Turning it on in XScreenSaver and
# xsecurelock") has users make it: the one hack chosen.
README_XSCREENSAVER = "mode:      one\nselected:  0\nprograms:  %s --root \\n\\\n\n"
# What keeps a test's XScreenSaver quick and quiet: no fading, no splash, no
# lock, no blanking of its own before the test asks.
QUIET_XSCREENSAVER = "fade: False\nunfade: False\nsplash: False\nlock: False\ntimeout: 0:30:00\n"


def nobody_home(rig, command):
    """A home of nobody's with the README's ~/.xscreensaver for command."""
    home = rig.folder("home", "nobody")
    rig.as_nobody(home)
    path = os.path.join(home, ".xscreensaver")
    with open(path, "w") as f:
        f.write(README_XSCREENSAVER % command + QUIET_XSCREENSAVER)
    shutil.chown(path, "nobody")
    return home


def paint_root(rig):
    """The root painted with xprobe's pattern, kept while the test runs."""
    holder = subprocess.Popen([rig.probe, "hold"], env=rig.env, stdout=subprocess.PIPE, text=True)
    rig.procs.append(holder)
    check(holder.stdout.readline().strip() == "ready", "could not paint the root")


def xscreensaver_command(rig, *args):
    return subprocess.run(rig.as_user(["xscreensaver-command", *args]), env=rig.env,
                          capture_output=True, text=True, timeout=15)


def case_xscreensaver_runs_the_hack(rig):
    rig.install()
    hack = os.path.join(rig.root, "usr", "libexec", "xscreensaver", "pelgrim")
    # The README's line names the hack as XScreenSaver finds it, in its own
    # hack folder first, then along $PATH: this test's copy is found there
    # unless the machine has the package installed for real.
    system = os.path.exists("/usr/libexec/xscreensaver/pelgrim")
    nobody_home(rig, hack if system else "pelgrim")
    rig.env["PATH"] = os.path.dirname(hack) + ":" + rig.env.get("PATH", "/usr/bin:/bin")
    paint_root(rig)
    log = open(os.path.join(rig.dir, "xscreensaver.log"), "w")
    xss = subprocess.Popen(rig.as_user(["xscreensaver", "-no-splash", "-verbose"]), env=rig.env,
                           stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    rig.procs.append(xss)
    try:
        rig.wait_for("XScreenSaver did not answer",
                     lambda: xss.poll() is None and xscreensaver_command(rig, "-time").returncode == 0,
                     15)
        # An activation may come before the daemon takes commands: asked
        # again until the hack runs.
        deadline = time.time() + 20
        while not rig.hack_pids():
            check(xss.poll() is None, "XScreenSaver ended")
            check(time.time() < deadline, "XScreenSaver started no hack")
            xscreensaver_command(rig, "-activate")
            for _ in range(20):
                if rig.hack_pids():
                    break
                time.sleep(0.1)
        # XScreenSaver's screenshot of the painted desktop, with sprites.
        def shown():
            c = rig.probe_value("compare")
            return c["equal"] > SHOWN * c["total"] and c["total"] - c["equal"] > SPRITES
        rig.wait_for("the screen never showed the desktop with sprites", shown, 15)
        time.sleep(1.0)  # enemies in the picture too
        rig.x("import", "-window", "root", os.path.abspath("xscreensaver_active.png"),
              check_rc=True)
        check(xscreensaver_command(rig, "-deactivate").returncode == 0, "-deactivate failed")
        rig.wait_for("the hack did not end on deactivation", lambda: not rig.hack_pids(), 10)
    finally:
        xscreensaver_command(rig, "-exit")
        try:
            xss.wait(timeout=10)
        except subprocess.TimeoutExpired:
            # Asked so, it still ends its helpers and gives the screen back.
            xss.terminate()
            xss.wait(timeout=10)
        log.close()
    with open(log.name) as f:
        text = f.read()
    check("crashed" not in text, "XScreenSaver saw the hack crash:\n%s" % text[-2000:])


def case_xsecurelock_runs_the_hack(rig):
    rig.install()
    home = nobody_home(rig, "pelgrim")
    rig.env["XSECURELOCK_XSCREENSAVER_PATH"] = os.path.join(rig.root, "usr", "libexec",
                                                            "xscreensaver")
    # A locker's window covers the screen and carries no screenshot: the
    # hack has no desktop to show and draws over black, not over the window
    # it would copy from the screen.
    paint_root(rig)
    host = Host(rig, "1920x1080+0+0", shot=False)
    rig.env["XSCREENSAVER_WINDOW"] = host.id
    # With the README's ~/.xscreensaver, then without one, when the module
    # runs every hack of the folder, the package's only, with "-root".
    for with_file in (True, False):
        if not with_file:
            os.remove(os.path.join(home, ".xscreensaver"))
        saver = subprocess.Popen(rig.as_user(["/usr/libexec/xsecurelock/saver_xscreensaver"]),
                                 env=rig.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        rig.procs.append(saver)
        what = "with ~/.xscreensaver" if with_file else "without ~/.xscreensaver"

        def shown():
            check(saver.poll() is None, "%s: the module ended: %r" % (what, rig.output(saver)))
            v = rig.probe_value("window-compare", host.id, "0", "0", "black")
            return v["equal"] > SHOWN * v["total"] and v["total"] - v["equal"] > SPRITES
        rig.wait_for("%s: the window never showed the desktop with sprites" % what, shown, 15)
        if with_file:
            host.snapshot("xsecurelock_hack.png")
        # The locker ends its saver's whole group.
        os.killpg(saver.pid, signal.SIGTERM)
        rig.wait_for("%s: the hack did not end" % what, lambda: not rig.hack_pids(), 10)
        saver.wait(timeout=5)


def private_bus(rig):
    """A session bus of nobody's own for the test, as a session has one."""
    bus = subprocess.Popen(rig.as_user(["dbus-daemon", "--session", "--nofork",
                                        "--print-address=1"]),
                           env=rig.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    rig.procs.append(bus)
    address = bus.stdout.readline().strip()
    check(address.startswith("unix:"), "no session bus: %r" % address)
    rig.env["DBUS_SESSION_BUS_ADDRESS"] = address
    return address


def end_bus_services(address):
    """The services the bus started for the test (dconf's, gvfs's)."""
    for d in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % d, "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if ("DBUS_SESSION_BUS_ADDRESS=" + address).encode() in env:
            try:
                os.kill(int(d), signal.SIGTERM)
            except OSError:
                pass


def case_mate_screensaver_lists_and_runs_the_hack(rig):
    rig.install()
    home = rig.folder("home", "nobody")
    rig.as_nobody(home)
    # The desktop's settings as a MATE session keeps them: dconf, over the bus.
    rig.env.pop("GSETTINGS_BACKEND", None)
    rig.env.update(XDG_CURRENT_DESKTOP="MATE",
                   XDG_DATA_DIRS=os.path.join(rig.root, "usr", "share") + ":/usr/share")
    address = private_bus(rig)
    try:
        wall = banded_wallpaper(os.path.join(rig.dir, "wall.png"))
        for schema, key, value in (
                ("org.mate.screensaver", "mode", "single"),
                ("org.mate.screensaver", "themes", "['screensavers-pelgrim']"),
                ("org.mate.screensaver", "lock-enabled", "false"),
                ("org.mate.screensaver", "idle-activation-enabled", "false"),
                ("org.mate.background", "picture-filename", wall)):
            r = subprocess.run(rig.as_user(["gsettings", "set", schema, key, value]), env=rig.env,
                               capture_output=True, text=True, timeout=30)
            check(r.returncode == 0, "gsettings set %s %s: %s" % (schema, key, r.stderr))
        # MATE runs only hacks that lie in XScreenSaver's hack folder. The
        # package's is the scratch root's: it takes that folder's place in a
        # mount namespace of MATE's own, so the machine's stays as it is.
        hacks = rig.folder("hacks")
        os.symlink(rig.exe, os.path.join(hacks, "pelgrim"))

        def in_namespace(argv):
            return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                    'mount --bind "$0" /usr/libexec/xscreensaver && exec "$@"', hacks] + \
                rig.as_user(argv)
        mate = subprocess.Popen(in_namespace(["mate-screensaver", "--no-daemon"]), env=rig.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        rig.procs.append(mate)
        command = lambda *a: subprocess.run(rig.as_user(["mate-screensaver-command", *a]),
                                            env=rig.env, capture_output=True, text=True, timeout=15)
        rig.wait_for("mate-screensaver did not answer",
                     lambda: mate.poll() is None and command("--query").returncode == 0, 15)

        def window_of(pid):
            with open("/proc/%d/environ" % pid, "rb") as f:
                env = dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v)
            return env.get(b"XSCREENSAVER_WINDOW", b"").decode()

        def shown(window, name):
            shot = os.path.abspath(name)
            rig.x("import", "-window", window, shot, check_rc=True)
            return shows_wallpaper(shot, wall, SPRITES)

        # The preview in its settings: the theme chosen is Pelgrim, from the
        # package's entry, and it plays over the wallpaper in the small window.
        prefs = subprocess.Popen(in_namespace(["mate-screensaver-preferences"]), env=rig.env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        rig.procs.append(prefs)
        rig.wait_for("the settings ran no preview of Pelgrim", lambda: rig.hack_pids(), 20)
        preview = window_of(rig.hack_pids()[0])
        check(preview, "the preview's hack has no window")
        rig.wait_for("the preview never showed the wallpaper with sprites",
                     lambda: shown(preview, "mate_preview.png"), 15)
        prefs.terminate()
        prefs.wait(timeout=10)
        rig.wait_for("the preview's hack did not end with the settings", lambda: not rig.hack_pids(),
                     10)
        # The whole screen, until the mouse moves (further than MATE's
        # threshold, a tenth of the screen's width).
        check(command("--activate").returncode == 0, "--activate failed")
        rig.wait_for("MATE started no hack", lambda: rig.hack_pids(), 15)
        rig.wait_for("the screen never showed the wallpaper with sprites",
                     lambda: shown("root", "mate_active.png"), 15)
        rig.x("xdotool", "mousemove_relative", "5", "5")
        time.sleep(0.3)
        rig.x("xdotool", "mousemove_relative", "400", "300")
        rig.wait_for("a mouse move did not end the saver",
                     lambda: not rig.hack_pids() and "inactive" in command("--query").stdout, 10)
        command("--exit")
        mate.wait(timeout=10)
    finally:
        end_bus_services(address)


# What ordinary users can run: nothing installed, nobody needed.
UNPRIVILEGED = ("files_and_depends", "contents", "lintian_finds_nothing",
                "program_stripped_with_its_debug_file_beside", "man_page_exit_status_is_the_programs")


def needs_root(a):
    if os.geteuid() != 0 and a.case not in UNPRIVILEGED:
        return "needs root, to install into a scratch root and to run as nobody"
    return None


def tools(a):
    names = ("dpkg", "dpkg-deb", "setpriv", "xdotool", "desktop-file-validate", "man")
    if a.case == "lintian_finds_nothing":
        names += ("lintian",)
    if a.case.startswith("program_stripped"):
        names += ("readelf", "objcopy")
    if a.case.startswith("xscreensaver"):
        names += ("xscreensaver", "xscreensaver-command", "import")
    if a.case.startswith("xsecurelock"):
        names += ("xrdb", "import")
    if a.case.startswith("mate"):
        names += ("mate-screensaver", "mate-screensaver-command", "mate-screensaver-preferences",
                  "dbus-daemon", "gsettings", "unshare", "import", "convert", "compare", "identify")
    return names


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()),
                  lambda a: PackageRig(a.deb, a.exe, a.probe, a.debug),
                  (("--deb", dict(required=True, help="the built package")),
                   ("--exe", dict(required=True, help="the built pelgrim-saver")),
                   ("--probe", dict(required=True, help="the built xprobe")),
                   ("--debug", dict(required=True, help="the program's debug file"))),
                  tools=tools, skip=needs_root))
