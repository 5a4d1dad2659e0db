#!/usr/bin/env python3
"""Help ▸ Contents where the desktop has no program to open the help page:
the program runs with a private PATH that holds no document opener (no
xdg-open, no browser), so the page can't be handed over and a message says
where it is. Once an opener appears there (a script standing in for
xdg-open that notes what it was given), the same page is handed to it and
nothing is said. The page is kept until the program ends.

Usage: no_document_opener.py PROGRAM OUTPUT-FOLDER (through run.sh).
"""

import glob
import os
import stat
import sys

from kvo_e2e import (MESSAGE_TITLE, Session, Window, answer_message, check, log, key,
                     visible_windows, wait_file, wait_focus, wait_for, wait_window,
                     wait_window_gone)

FILE_MENU_X = 20
# From the File menu, Left wraps round to the last menu, Help, with its first
# item, Contents..., active.
HELP_CONTENTS_KEYS = ["Left", "Return"]
HELP_ABOUT_KEYS = ["Left", "Down", "Return"]
ABOUT_TITLE = "About KalvoroIM"


def scenario(s):
    bin_dir = os.path.join(s.dir, "bin")
    os.makedirs(bin_dir)
    s.env["PATH"] = bin_dir
    for name in ("BROWSER", "DEFAULT_BROWSER"):
        s.env.pop(name, None)
    tmp = s.env["TMPDIR"]
    program = s.start("help")
    win = Window(program.window, (1, 1))

    log("Help ▸ Contents with no program to open the page")
    win.menu_command(FILE_MENU_X, HELP_CONTENTS_KEYS)
    wait_window(MESSAGE_TITLE)
    pages = glob.glob(os.path.join(tmp, "*.html"))
    check(len(pages) == 1, f"the help page was not written once to {tmp}: {pages}")
    answer_message("Return")

    log("an opener appears: the same page is handed to it, and nothing is said")
    handed = os.path.join(s.dir, "handed.txt")
    opener = os.path.join(bin_dir, "xdg-open")
    with open(opener, "w") as f:
        f.write(f'#!/bin/sh\nPATH=/usr/bin:/bin\n'
                f'printf "%s\\n" "$@" > "{handed}.part" && mv "{handed}.part" "{handed}"\n')
    os.chmod(opener, stat.S_IRWXU)
    win.menu_command(FILE_MENU_X, HELP_CONTENTS_KEYS)
    wait_file(handed, "the page to be handed to the opener")
    with open(handed) as f:
        given = f.read().strip()
    check(given == "file://" + pages[0], f"the opener was given {given!r}, not the page {pages[0]}")
    # The opener can finish before the program is back from starting it. The
    # program runs one command at a time, and a message box holds up the
    # window's menus until answered: once About, chosen after Contents, is on
    # screen, Contents is over and a message it gave would be showing.
    win.menu_command(FILE_MENU_X, HELP_ABOUT_KEYS)
    wait_for("About, or a message",
             lambda: visible_windows(ABOUT_TITLE) or visible_windows(MESSAGE_TITLE))
    check(not visible_windows(MESSAGE_TITLE), "a message was shown although the page was opened")
    wait_focus(visible_windows(ABOUT_TITLE)[0], "About")
    key("Escape")
    wait_window_gone(ABOUT_TITLE)

    log("the page is kept until the program ends")
    check(os.path.isfile(pages[0]), f"the help page {pages[0]} is gone while the program runs")
    win.key("ctrl+q")
    program.wait_exit()
    wait_for("the help page to be deleted at the end", lambda: not os.path.exists(pages[0]))


if __name__ == "__main__":
    sys.exit(Session("no_document_opener").run(scenario))
