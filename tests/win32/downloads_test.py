#!/usr/bin/env python3
"""Tests of the Windows downloads that the build makes and scripts/package.sh
copies into build/: the zip's contents, and the installer run silently under
Wine in a prefix of its own, the installed .scr run from where it went, and
the silent uninstaller.

    downloads_test.py CASE --zip ZIP --setup SETUP --stripped DIR --licence LICENSE
                           --version V --wine-run cmake/wine-run.sh --prefix PREFIX
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
from e2e_common import cases_of, check, main, read_settings  # noqa: E402
from wine_e2e import SAVER_WINDOW, Rig, open_dialog  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PelgrimSaver"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
INSTALLED_SCR = r"C:\windows\system32\Pelgrim.scr"
INSTDIR = r"C:\Program Files\Pelgrim Saver"


def pe_sections(path):
    """The section names of a PE file (long names as objdump shows them)."""
    r = subprocess.run(["i686-w64-mingw32-objdump", "-h", path], capture_output=True, text=True,
                       timeout=60)
    names = set(re.findall(r"^\s*\d+\s+(\S+)", r.stdout, re.M))
    check(r.returncode == 0 and ".text" in names, "objdump read no sections of %s" % path)
    return names


def debuglink(path):
    with tempfile.TemporaryDirectory() as scratch:
        link = os.path.join(scratch, "link")
        r = subprocess.run(["i686-w64-mingw32-objcopy", "--dump-section",
                            ".gnu_debuglink=" + link, path, os.path.join(scratch, "copy")],
                           capture_output=True, timeout=60)
        check(r.returncode == 0 and os.path.exists(link), "%s has no debug link" % path)
        with open(link, "rb") as f:
            data = f.read()
    return data.split(b"\0", 1)[0].decode(), struct.unpack("<I", data[-4:])[0]


def case_zip_holds_the_stripped_saver_its_readme_and_licence(rig):
    a = rig.args
    folder = "pelgrim-saver-%s-win32/" % a.version
    with zipfile.ZipFile(a.zip) as z:
        names = sorted(i.filename for i in z.infolist() if not i.is_dir())
        want = sorted(folder + n for n in ("Pelgrim.scr", "Readme.txt", "LICENSE.txt"))
        check(names == want, "the zip holds %r, not %r" % (names, want))
        scr, readme, licence = (z.read(folder + n) for n in ("Pelgrim.scr", "Readme.txt",
                                                             "LICENSE.txt"))
    # The saver stripped, its debug information in the file its link names.
    stripped = os.path.join(a.stripped, "Pelgrim.scr")
    with open(stripped, "rb") as f:
        check(scr == f.read(), "the zip's Pelgrim.scr is not the stripped one")
    check(not {s for s in pe_sections(stripped) if s.startswith(".debug")},
          "the zip's Pelgrim.scr has debug sections")
    name, crc = debuglink(stripped)
    debug = os.path.join(a.stripped, name)
    check(name == "Pelgrim.scr.debug" and os.path.exists(debug), "the debug link names %r" % name)
    with open(debug, "rb") as f:
        data = f.read()
    check(zlib.crc32(data) == crc, "the debug link's CRC does not match %s" % debug)
    check(".debug_info" in pe_sections(debug), "%s holds no debug information" % debug)
    # Texts for Windows: CR LF, the readme in UTF-8 with its mark, in both
    # languages, naming this version's installer and the settings' places.
    with open(a.licence, "rb") as f:
        check(licence == f.read().replace(b"\n", b"\r\n"), "LICENSE.txt is not LICENSE")
    check(readme.startswith(b"\xef\xbb\xbf"), "the readme has no UTF-8 byte order mark")
    check(b"\n" not in readme.replace(b"\r\n", b""), "the readme has lines not ended by CR LF")
    text = readme[3:].decode("utf-8")
    for words in ("Pelgrim Saver %s for Windows" % a.version,
                  "Pelgrimセーバー %s（Windows 版）" % a.version,
                  "pelgrim-saver-%s-setup.exe" % a.version, "Install", "インストール",
                  r"%APPDATA%\Pelgrim\Pelgrim.INI", "uninstall.exe\" /S", "/CURRENT",
                  "LICENSE.txt"):
        check(text.count(words) >= 1, "the readme does not say %r" % words)


class InstallRig(Rig):
    """A Wine prefix of the installer tests' own (made on first use), and the
    program where the installer puts it."""

    def __init__(self, a):
        super().__init__(os.path.join(a.stripped, "Pelgrim.scr"), a.wine_run, a.prefix, None)
        self.args = a
        self.setup, self.version = a.setup, a.version
        self.stripped_scr = os.path.join(a.stripped, "Pelgrim.scr")
        self.drive = os.path.join(a.prefix, "drive_c")
        self.scr = INSTALLED_SCR
        self.installed = os.path.join(self.drive, "windows", "system32", "Pelgrim.scr")
        self.ini = os.path.join(self.drive, "windows", "system32", "Pelgrim.INI")
        self.instdir = os.path.join(self.drive, "Program Files", "Pelgrim Saver")

    def run(self, *args, timeout=120):
        """Exit code and output of a Windows program. The output goes through
        a file: Wine's server and helpers, which the first program of a
        session starts, inherit a pipe and would hold it open for seconds."""
        with tempfile.TemporaryFile() as out:
            code = subprocess.run([self.wine_run, self.prefix, *args], env=self.env,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                                  timeout=timeout).returncode
            out.seek(0)
            return code, out.read().decode("ascii", "replace")

    def reg(self, key):
        """The values of a registry key, or None when there is no such key."""
        code, out = self.run("reg", "query", key, timeout=60)
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            m = re.match(r"\s+(\S+)\s+REG_\w+\s+(.*)$", line)
            if m:
                values[m.group(1)] = m.group(2).strip()
        return values

    def user_folders(self):
        users = os.path.join(self.drive, "users")
        return [os.path.join(users, u, "AppData", "Roaming", "Pelgrim") for u in os.listdir(users)
                if os.path.isdir(os.path.join(users, u, "AppData", "Roaming"))]

    def clean(self):
        """What an earlier run may have left: nothing of Pelgrim installed."""
        self.run("reg", "delete", UNINSTALL_KEY, "/f")
        self.run("reg", "delete", DESKTOP_KEY, "/v", "SCRNSAVE.EXE", "/f")
        for f in (self.installed, self.ini):
            if os.path.exists(f):
                os.remove(f)
        shutil.rmtree(self.instdir, ignore_errors=True)
        for f in self.user_folders():
            shutil.rmtree(f, ignore_errors=True)


def case_installer_installs_runs_and_uninstalls_silently(rig):
    rig.clean()
    # Installed without /CURRENT: the files and the entry in the list of
    # installed programs, and the current screen saver left alone.
    check(rig.run(rig.setup, "/S")[0] == 0, "the silent install failed")
    with open(rig.stripped_scr, "rb") as f, open(rig.installed, "rb") as g:
        check(f.read() == g.read(), "%s is not the stripped Pelgrim.scr" % INSTALLED_SCR)
    for name in ("uninstall.exe", "Readme.txt", "LICENSE.txt"):
        check(os.path.exists(os.path.join(rig.instdir, name)), "no %s in %s" % (name, INSTDIR))
    entry = rig.reg(UNINSTALL_KEY)
    check(entry is not None, "no entry among the installed programs")
    for value, want in (("DisplayName", "Pelgrim Saver"), ("DisplayVersion", rig.version),
                        ("Publisher", "The Pelgrim Saver authors"),
                        ("UninstallString", '"%s\\uninstall.exe"' % INSTDIR),
                        ("QuietUninstallString", '"%s\\uninstall.exe" /S' % INSTDIR),
                        ("DisplayIcon", INSTALLED_SCR + ",0")):
        check(entry.get(value) == want, "%s is %r, not %r" % (value, entry.get(value), want))
    check("SCRNSAVE.EXE" not in (rig.reg(DESKTOP_KEY) or {}),
          "installed without /CURRENT, Pelgrim became the current screen saver")
    # Installed again over it, asked to be the current screen saver.
    check(rig.run(rig.setup, "/S", "/CURRENT")[0] == 0, "the silent install with /CURRENT failed")
    desktop = rig.reg(DESKTOP_KEY) or {}
    check(desktop.get("SCRNSAVE.EXE") == INSTALLED_SCR and desktop.get("ScreenSaveActive") == "1",
          "not the current screen saver: %r" % desktop)

    # The installed program runs from there, as Windows starts it.
    p = rig.start_saver()
    rig.x("xdotool", "key", "q")
    rig.ends(p)
    p, _ = open_dialog(rig)
    rig.x("xdotool", "key", "--delay", "80", "Tab", "Tab", "Tab", "Tab", "Tab", "space")  # Cancel
    rig.ends(p)
    # The saver wrote its settings beside itself (Wine lets it write the
    # system folder); a per-user file of the user's is there as well.
    check(read_settings(rig.ini) == {"INTERVAL": "50", "マナ": "50"},
          "the saver's settings: %r" % (read_settings(rig.ini) if os.path.exists(rig.ini) else None))
    user_ini = os.path.join(rig.user_folders()[0], "Pelgrim.INI")
    os.makedirs(os.path.dirname(user_ini))
    shutil.copy(rig.ini, user_ini)

    # The uninstaller runs on from a copy of itself: done when all is gone.
    check(rig.run(INSTDIR + "\\uninstall.exe", "/S")[0] == 0, "the silent uninstall failed")
    deadline = time.time() + 60
    while os.path.exists(rig.instdir) or os.path.exists(rig.installed):
        check(time.time() < deadline, "left after uninstalling: %r"
              % [f for f in (rig.instdir, rig.installed) if os.path.exists(f)])
        time.sleep(0.3)
    check(rig.reg(UNINSTALL_KEY) is None, "the entry among the installed programs stayed")
    check("SCRNSAVE.EXE" not in (rig.reg(DESKTOP_KEY) or {}), "still the current screen saver")
    check(os.path.exists(rig.ini) and os.path.exists(user_ini),
          "the uninstaller removed the user's settings")


if __name__ == "__main__":
    sys.exit(main(__doc__, cases_of(globals()), InstallRig,
                  tuple((flag, dict(required=True)) for flag in (
                      "--zip", "--setup", "--stripped", "--licence", "--version", "--wine-run",
                      "--prefix")),
                  tools=("xdotool", "import", "compare", "convert", "display", "xdpyinfo",
                         "i686-w64-mingw32-objdump", "i686-w64-mingw32-objcopy")))
