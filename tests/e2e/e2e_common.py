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


class ProcessRig:
    """A private folder for the program's copy and its settings file, and the
    processes started from it, all killed and removed by close()."""

    END = 5.0        # how long a program may take to end once told to
    TOOL_TIMEOUT = 30

    def __init__(self, prefix):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.procs = []
        self.env = dict(os.environ)
        self.ini = None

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


def cases_of(namespace):
    """A driver's cases: its functions named case_NAME, by NAME."""
    return {name[5:]: f for name, f in namespace.items()
            if name.startswith("case_") and callable(f)}


def main(doc, cases, make_rig, options=(), tools=("xdotool",), skip=None, argv=None):
    """The command line of a driver, giving the process's exit code.

    `DRIVER --list` prints the case names, one a line. `DRIVER CASE OPTIONS`
    runs that case on the rig that make_rig(args) makes, after checking what
    it needs: 0 passed, 1 failed, SKIP when skip(args) gives a reason or there
    is no X display. options are (flag, argparse keywords) pairs; tools, the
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
    if not os.environ.get("DISPLAY"):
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
