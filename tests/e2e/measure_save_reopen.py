#!/usr/bin/env python3
"""Opens a picture through the Open dialog, draws one measurement with each
drawing tool but the brush, saves with Ctrl+S and checks every record of the
measurements file against the pixels that were clicked at zoom 100. Then a
new run of the program reopens the picture from the recent files, and its
export of the list must match the export the first run made of what was
drawn.

Usage: measure_save_reopen.py PROGRAM OUTPUT-FOLDER (through run.sh).
"""

import math
import os
import sys

from kvo_e2e import (FRAME, Session, Window, answer_file_dialog, answer_message, check, click,
                     csv_rows, double_click, log, move, open_through_dialog, points, press, records,
                     release, wait_file, wait_window, write_png)

W, H = 320, 240
BACKGROUND = (240, 240, 200)
SQUARE = (200, 150, 60, 40)  # x, y, width, height of the blue square the wand takes


def picture_pixel(x, y):
    if x in (0, W - 1) or y in (0, H - 1):
        return FRAME
    sx, sy, sw, sh = SQUARE
    if sx <= x < sx + sw and sy <= y < sy + sh:
        return (0, 0, 255)
    return BACKGROUND


# What is drawn, in picture pixels; every figure keeps clear of the frame's corners.
LINE = [(30, 130), (90, 210)]
ANGLE = [(150, 40), (150, 100), (210, 100)]
POLYGON = [(40, 30), (120, 30), (120, 90), (40, 90)]  # closed by a double click on the first
ELLIPSE = [(110, 125), (180, 185)]
FREEFORM = [(235, 100), (295, 100), (295, 135), (235, 135)]
ARC = [(240, 60), (270, 30), (300, 60)]
COUNTER = (160, 215)
WAND = (230, 170)

# File ▸ sits at the menu bar's left; these keys walk the File menu from its
# bottom (Exit, Print Preview, Print..., Page Setup..., Export Measurements...)
# and from its top (New, Open, Open Recent).
FILE_MENU_X = 20
EXPORT_KEYS = ["Up"] * 5 + ["Return"]
FIRST_RECENT_KEYS = ["Down"] * 3 + ["Right", "Return"]


def mid(a, b, t=0.5):
    """The point a fraction t of the way from a to b."""
    return (round(a[0] + (b[0] - a[0]) * t), round(a[1] + (b[1] - a[1]) * t))


def draw_everything(win):
    log("drawing a line, an angle, a polygon, an ellipse, a free form, an arc, a counter, a wand")
    win.tool("line")
    for p in LINE:
        click(*win.at(*p))

    # An angle's second point is where the last move put it: each move is
    # seen drawn before the next.
    win.tool("angle")
    click(*win.at(*ANGLE[0]))
    for a, b in zip(ANGLE, ANGLE[1:]):
        before = win.shot()
        move(*win.at(*b))
        win.wait_changed([mid(a, b)], before)
        click(*win.at(*b))

    win.tool("polygon")
    for p in POLYGON:
        click(*win.at(*p))
    double_click(*win.at(*POLYGON[0]))

    win.tool("ellipse")
    before = win.shot()
    press(*win.at(*ELLIPSE[0]))
    move(*win.at(*ELLIPSE[1]))
    win.wait_changed([(mid(*ELLIPSE)[0], ELLIPSE[0][1])], before)
    release()

    # Every move of a free form adds a vertex.
    win.tool("freeform")
    press(*win.at(*FREEFORM[0]))
    for a, b in zip(FREEFORM, FREEFORM[1:]):
        before = win.shot()
        move(*win.at(*b))
        win.wait_changed([mid(a, b)], before)
    release()
    answer_message("y")  # yes, measure the enclosed area

    win.tool("arc")
    for p in ARC:
        click(*win.at(*p))

    win.tool("counter")
    click(*win.at(*COUNTER))

    # The wand's tool bar pushes the picture down.
    old = win.origin
    win.tool("wand")
    win.wait_picture(moved_from=old)
    click(*win.at(*WAND))


def field(record, name):
    return int(record[name])


def check_records(kmr):
    recs = records(kmr)
    kinds = [field(r, "kind") for r in recs]
    check(kinds == [1, 2, 3, 6, 7, 8, 10, 9],
          f"the measurements file holds kinds {kinds}, not line, angle, polygon, ellipse, "
          f"free form, arc, counter, wand")
    line, angle, polygon, ellipse, freeform, arc, counter, wand = recs

    def xy(r, n):
        return (field(r, f"x{n}"), field(r, f"y{n}"))

    check([xy(line, 1), xy(line, 2)] == LINE,
          f"line points {xy(line, 1)} {xy(line, 2)}, not {LINE}")
    check([xy(angle, n) for n in (1, 2, 3)] == ANGLE,
          f"angle points {[xy(angle, n) for n in (1, 2, 3)]}, not {ANGLE}")
    check(points(polygon["data"]) == POLYGON and polygon["options"] == "1",
          f"polygon vertices {polygon['data']} (closed: {polygon['options']}), "
          f"not the closed {POLYGON}")
    check([xy(ellipse, 1), xy(ellipse, 2)] == ELLIPSE,
          f"ellipse corners {xy(ellipse, 1)} {xy(ellipse, 2)}, not {ELLIPSE}")
    check(points(freeform["data"]) == FREEFORM and freeform["options"] == "1",
          f"free-form vertices {freeform['data']} (closed: {freeform['options']}), "
          f"not the closed {FREEFORM}")
    check([xy(arc, n) for n in (1, 2, 3)] == ARC,
          f"arc points {[xy(arc, n) for n in (1, 2, 3)]}, not {ARC}")
    check(xy(counter, 1) == COUNTER, f"counter at {xy(counter, 1)}, not {COUNTER}")
    sx, sy, sw, sh = SQUARE
    check(xy(wand, 1) == WAND and xy(wand, 3) == (sx, sy) and float(wand["measure"]) == sw * sh,
          f"wand seeded at {xy(wand, 1)} took {wand['measure']} pixels from {xy(wand, 3)}, "
          f"not the {sw * sh} of the square at {(sx, sy)} from a seed at {WAND}")
    # Measures the window computed from the clicks.
    check(math.isclose(float(line["measure"]), 100), f"line length {line['measure']}, not 100")
    check(math.isclose(float(angle["measure"]), 90), f"angle {angle['measure']}, not 90")
    check((field(arc, "centerX"), field(arc, "centerY")) == (270, 60)
          and math.isclose(float(arc["radius"]), 30) and math.isclose(float(arc["angle"]), 180),
          f"arc centre ({arc['centerX']}, {arc['centerY']}), radius {arc['radius']}, sweep "
          f"{arc['angle']}, not (270, 60), 30, 180")


def export(win, path):
    win.menu_command(FILE_MENU_X, EXPORT_KEYS)
    answer_file_dialog("Export Measurements as", path)
    wait_file(path)


def check_export(drawn_csv, reopened_csv, picture):
    head_drawn, rows_drawn = csv_rows(drawn_csv)
    head, rows = csv_rows(reopened_csv)
    check(head[0] == picture and head[1] == "Conversion Factor: 1.00000000",
          f"export preamble {head[:2]}")
    check(head[4] == head_drawn[4] == "Name,Length/Perimeter,Area,Angle,Center X, Center Y",
          f"export header {head[4]}")
    check(rows == rows_drawn,
          "the reopened picture lists other measurements than were drawn:\n  drawn:    "
          + "\n            ".join(rows_drawn) + "\n  reopened: " + "\n            ".join(rows))
    cells = [r.split(",") for r in rows]
    names = [c[0] for c in cells]
    check(names == ["Line 1", "Angle 1", "Polygon 1", "Ellipse 1", "Free Form 1", "Arc 1",
                    "Counter 1", "M.Wand 1"], f"exported names {names}")
    sx, sy, sw, sh = SQUARE
    expected = {
        0: ["Line 1", "100"],
        1: ["Angle 1", "", "", "90"],
        # The raster area of an axis-parallel rectangle counts its edges too.
        2: ["Polygon 1", "280", str(81 * 61)],
        6: ["Counter 1", "", "", "", str(COUNTER[0]), str(COUNTER[1])],
        7: ["M.Wand 1", "", str(sw * sh), "", str(WAND[0]), str(WAND[1])],
    }
    for i, want in expected.items():
        check(cells[i] == want, f"export row {i + 1} is {rows[i]}, not {','.join(want)}")
    check(cells[5][3:] == ["180", "270", "60"], f"arc row {rows[5]}")


def scenario(s):
    picture = os.path.join(s.work, "picture.png")
    kmr = picture + ".kmr"
    drawn_csv = os.path.join(s.work, "drawn.csv")
    reopened_csv = os.path.join(s.work, "reopened.csv")
    write_png(picture, W, H, picture_pixel)

    # First run: open through the dialog, draw, save.
    first = s.start("first-run")
    win = open_through_dialog(first, picture, (W, H))
    draw_everything(win)
    win.key("ctrl+s")
    wait_file(kmr, "Ctrl+S to write the measurements file")
    check_records(kmr)
    log("the measurements file holds what was drawn")
    export(win, drawn_csv)
    saved = open(kmr, "rb").read()
    win.key("ctrl+q")
    first.wait_exit()
    check(os.path.isfile(s.settings), f"no settings file {s.settings} after the first run")

    # Second run: the picture comes back from the recent files with its list.
    second = s.start("second-run")
    win = Window(second.window, (W, H))
    win.menu_command(FILE_MENU_X, FIRST_RECENT_KEYS)
    wait_window("picture.png")
    win.locate()
    win.wait_picture()
    # Drawn again: the figures (a quarter along a side, clear of the labels)
    # and the wand's selection over the square.
    sx, sy, sw, sh = SQUARE
    corner = (sx + 2, sy + sh - 3)
    win.wait_for_screen("the reopened measurements on screen", lambda shot: (
        all(win.drawn_on(shot, mid(a, b, 0.25))
            for a, b in [LINE, ANGLE[:2], POLYGON[:2], FREEFORM[:2]])
        and shot.pixel(*win.at(*corner)) != (0, 0, 255)))
    export(win, reopened_csv)
    check_export(drawn_csv, reopened_csv, picture)
    log("the reopened picture lists what was drawn")
    win.key("ctrl+q")
    second.wait_exit()
    check(open(kmr, "rb").read() == saved, "the measurements file changed in the second run")


if __name__ == "__main__":
    sys.exit(Session("measure_save_reopen").run(scenario))
