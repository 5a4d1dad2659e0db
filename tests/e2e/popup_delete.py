#!/usr/bin/env python3
"""Shows the measurements panel, draws two lines, selects the first with the
selection tool, then right-clicks the second and chooses Delete in the popup
menu (answered Yes): the line right-clicked is the one deleted, as the
measurements file saved with Ctrl+S shows.

Usage: popup_delete.py PROGRAM OUTPUT-FOLDER (through run.sh).
"""

import os
import sys

from kvo_e2e import (FRAME, Session, answer_message, check, click, key, log, open_through_dialog,
                     records, run, wait_file, wait_for, write_png)

W, H = 200, 150
FIRST = [(20, 30), (170, 30)]
SECOND = [(20, 100), (170, 110)]


def picture_pixel(x, y):
    return FRAME if x in (0, W - 1) or y in (0, H - 1) else (200, 220, 240)


def program_windows(program):
    """The program's visible windows (a popup menu is one of them)."""
    done = run(["xdotool", "search", "--onlyvisible", "--pid", program.process.pid],
               check_rc=False)
    return set(done.stdout.decode().split())


def scenario(s):
    picture = os.path.join(s.work, "popup.png")
    kmr = picture + ".kmr"
    write_png(picture, W, H, picture_pixel)

    program = s.start("popup")
    win = open_through_dialog(program, picture, (W, H))
    # The measurements panel, whose list the popup menu's commands act on,
    # takes room from the picture's area: the picture moves.
    old = win.origin
    win.key("ctrl+l")
    win.wait_picture(moved_from=old)

    log("two lines; the first selected with the selection tool")
    win.tool("line")
    for p in FIRST + SECOND:
        click(*win.at(*p))
    win.tool("select")
    click(*win.at(95, 30))

    log("a right click on the second line, then the popup menu's Delete, answered Yes")
    before = program_windows(program)
    click(*win.at(95, 105), button=3)
    wait_for("the popup menu", lambda: program_windows(program) - before)
    key("Up", "Return")  # from none, Up takes the last item: Delete
    answer_message("y")

    win.key("ctrl+s")
    wait_file(kmr, "Ctrl+S to write the measurements file")
    got = [((int(r["x1"]), int(r["y1"])), (int(r["x2"]), int(r["y2"]))) for r in records(kmr)]
    check(got == [tuple(FIRST)], f"the measurements file holds the lines {got}, not the first "
                                 f"one {FIRST} alone")
    win.key("ctrl+q")
    program.wait_exit()


if __name__ == "__main__":
    sys.exit(Session("popup_delete").run(scenario))
