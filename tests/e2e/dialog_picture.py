#!/usr/bin/env python3
"""The settings dialog's picture: the real program started from a private copy
on the X screen in DISPLAY, as the end-to-end tests start it, and its window
saved as a PNG as it opens (scripts/pictures.sh makes the README's from it),
in the C locale (the designed Japanese texts) or in the one given.

    dialog_picture.py --exe build/pelgrim-saver [--locale en_US.UTF-8] OUT.png
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import Rig  # noqa: E402
from e2e_common import TEXTS, Failure  # noqa: E402
from setting_dialog import CANCEL, Dialog  # noqa: E402


def picture(exe, path, locale):
    # No probe: nothing here looks at the screen beyond the dialog's window.
    rig = Rig(exe, None)
    try:
        rig.set_locale(locale)
        language = "ja" if locale.startswith(("C", "ja")) else "en"
        d = Dialog(rig, "/C", title=TEXTS[language]["dialog"])
        d.shot(path)
        d.click(CANCEL)
        rig.ends(d.p)
    finally:
        rig.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--locale", default="C.UTF-8",
                    help="C.UTF-8 or ja_JP.UTF-8: Japanese; en_US.UTF-8: English")
    ap.add_argument("out")
    a = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        print("dialog_picture.py: no X display (DISPLAY is empty)", file=sys.stderr)
        return 1
    try:
        picture(a.exe, os.path.abspath(a.out), a.locale)
    except Failure as e:
        print("dialog_picture.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
