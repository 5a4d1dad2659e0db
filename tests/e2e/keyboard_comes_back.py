#!/usr/bin/env python3
"""The keyboard comes back to the picture on a display without a window
manager, with no click to fetch it: after Enter in the zoom box, Ctrl+Z undoes
the last line (not the typing in the box); after a dialog is closed with
Escape, Ctrl+S saves at once.

Usage: keyboard_comes_back.py PROGRAM OUTPUT-FOLDER (through run.sh).
"""

import os
import sys

from kvo_e2e import (FRAME, Session, Window, check, click, key, log, open_through_dialog, records,
                     screenshot, type_text, wait_file, wait_focus, wait_for, wait_window,
                     wait_window_gone, write_png)

W, H = 200, 150
LINES = [[(20, 30), (150, 30)], [(20, 110), (150, 110)]]
ZOOMED = 150  # the zoom typed into the box
PREFERENCES = "Preferences: Page 1"
WHITE = (255, 255, 255)


def picture_pixel(x, y):
    return FRAME if x in (0, W - 1) or y in (0, H - 1) else (200, 220, 240)


def zoom_box(win):
    """Screen point inside the zoom box: the first white pixel (the box's
    face) along the middle of the status line, at the window's bottom left."""
    y = win.y + win.height - 12
    shot = screenshot(win.x, y, win.width // 2, 1)
    left = shot.find(WHITE)
    check(left, "no zoom box in the status line")
    return left[0] + 8, y


def line_shown(win, line, shot):
    mid = ((line[0][0] + line[1][0]) // 2, line[0][1])
    return win.drawn_on(shot, mid)


def scenario(s):
    picture = os.path.join(s.work, "keys.png")
    kmr = picture + ".kmr"
    write_png(picture, W, H, picture_pixel)
    program = s.start("keys")
    win = open_through_dialog(program, picture, (W, H))

    log("two lines, then a zoom typed into the zoom box and Enter")
    win.tool("line")
    for line in LINES:
        for p in line:
            click(*win.at(*p))
    win.wait_for_screen("both lines drawn", lambda shot: all(line_shown(win, l, shot) for l in LINES))
    click(*zoom_box(win))
    key("ctrl+a")
    type_text(str(ZOOMED))
    key("Return")
    zoomed = Window(win.id, (W * ZOOMED // 100, H * ZOOMED // 100))
    zoomed.wait_picture()

    log("Ctrl+Z undoes the second line")
    key("ctrl+z")
    scaled = [[(x * ZOOMED // 100, y * ZOOMED // 100) for x, y in line] for line in LINES]
    zoomed.wait_for_screen("the second line to be undone",
                           lambda shot: line_shown(zoomed, scaled[0], shot)
                           and not line_shown(zoomed, scaled[1], shot))
    key("ctrl+s")
    wait_file(kmr)
    got = [((int(r["x1"]), int(r["y1"])), (int(r["x2"]), int(r["y2"]))) for r in records(kmr)]
    check(got == [tuple(LINES[0])], f"the measurements file holds {got}, not the first line only")

    log("a dialog closed with Escape, then Ctrl+S at once")
    win.tool("counter")
    click(*zoomed.at(100, 100))
    key("ctrl+comma")
    dialog = wait_window(PREFERENCES)
    wait_focus(dialog, "the preferences dialog")
    key("Escape")
    wait_window_gone(PREFERENCES)
    wait_focus(win.id, "the document window, once the dialog closed,")
    key("ctrl+s")
    wait_for("the counter to be saved", lambda: len(records(kmr)) == 2)
    kinds = [int(r["kind"]) for r in records(kmr)]
    check(kinds == [1, 10], f"the measurements file holds kinds {kinds}, not a line and a counter")


if __name__ == "__main__":
    sys.exit(Session("keyboard_comes_back").run(scenario))
