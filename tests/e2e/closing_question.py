#!/usr/bin/env python3
"""Quits with unsaved measurements and answers the closing question each way:
Cancel keeps the program running with its measurements, No ends it without
writing the measurements file, Yes writes it and then ends.

Usage: closing_question.py PROGRAM OUTPUT-FOLDER (through run.sh).
"""

import os
import sys

from kvo_e2e import (FRAME, Session, answer_message, check, click, log, open_through_dialog,
                     records, write_png)

W, H = 200, 150


def picture_pixel(x, y):
    return FRAME if x in (0, W - 1) or y in (0, H - 1) else (200, 220, 240)


def open_and_draw_line(s, name, picture, line):
    program = s.start(name)
    win = open_through_dialog(program, picture, (W, H))
    win.tool("line")
    for p in line:
        click(*win.at(*p))
    return program, win


def scenario(s):
    picture = os.path.join(s.work, "closing.png")
    kmr = picture + ".kmr"
    write_png(picture, W, H, picture_pixel)

    log("Cancel, then No: the program ends and writes nothing")
    program, win = open_and_draw_line(s, "answered-no", picture, [(20, 30), (150, 110)])
    win.key("ctrl+q")
    answer_message("Escape")
    check(program.alive(), "Cancel at the closing question ended the program")
    # Asked again: the measurements are still unsaved.
    win.key("ctrl+q")
    answer_message("n")
    program.wait_exit()
    check(not os.path.exists(kmr), "No at the closing question wrote the measurements file")

    log("Yes: the measurements file is written, then the program ends")
    line = [(40, 20), (170, 130)]
    program, win = open_and_draw_line(s, "answered-yes", picture, line)
    win.key("ctrl+q")
    answer_message("y")
    program.wait_exit()
    check(os.path.isfile(kmr), "Yes at the closing question wrote no measurements file")
    recs = records(kmr)
    got = [(int(r["kind"]), (int(r["x1"]), int(r["y1"])), (int(r["x2"]), int(r["y2"])))
           for r in recs]
    check(got == [(1, *line)], f"the measurements file holds {got}, not the line {line}")


if __name__ == "__main__":
    sys.exit(Session("closing_question").run(scenario))
