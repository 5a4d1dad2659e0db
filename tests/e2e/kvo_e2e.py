"""Helpers for the end-to-end scripts: they run the built program on the
virtual X display that run.sh starts for them and drive it only from
outside, with xdotool's pointer moves, presses and key strokes, reading
back what it shows (screenshots taken with ImageMagick's import) and what it
writes to disk.

Every wait polls observable state (a window with a given title, a file, the
pixels on screen) against a generous deadline, so a loaded machine makes a
run slower, never wrong. Qt drops a pointer move when a later one is already
queued, so a move whose position matters is confirmed on screen before the
next one is sent.
"""

import configparser
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import traceback
import zlib

# Seconds any single wait may take, and the whole script; KVO_E2E_TIMEOUT
# stretches the waits.
TIMEOUT = float(os.environ.get("KVO_E2E_TIMEOUT", "90"))
LIMIT = 600
POLL = 0.1
_deadline = [time.monotonic() + LIMIT]
_trace = [None]  # the session's record of every tool it ran

# The picture's frame colour: nothing else on screen has it, so the frame
# shows where the picture lies and at what scale.
FRAME = (255, 0, 255)
TOOLBAR = (0x37, 0x37, 0x37)

# Tool buttons: their top within the tool bar (the buttons are 25 x 24 at x 1).
TOOL_TOPS = {"select": 1, "line": 25, "angle": 49, "polygon": 73, "freeform": 97,
             "ellipse": 121, "arc": 145, "wand": 169, "brush": 193, "counter": 217}

MESSAGE_TITLE = "KalvoroIM"  # the title of every message box

# The screen scale the program runs at (KVO_E2E_SCALE, a whole number; run.sh
# makes the display that much larger): every logical pixel is SCALE x SCALE
# device pixels, and the picture at zoom 100 is SCALE times its size.
SCALE = int(os.environ.get("KVO_E2E_SCALE", "1"))


class Failure(Exception):
    """A check that did not hold; its text says what was expected."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def wait_for(what, probe, timeout=None):
    """Polls probe() until it returns a true value, which is returned."""
    timeout = timeout or TIMEOUT
    deadline = min(time.monotonic() + timeout, _deadline[0])
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            if deadline == _deadline[0]:
                raise Failure(f"the script ran out of its {LIMIT} s waiting for {what}")
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL)


def run(args, timeout=60, check_rc=True):
    args = [str(a) for a in args]
    started = time.monotonic()
    done = subprocess.run(args, capture_output=True, timeout=timeout)
    if _trace[0]:
        out = done.stdout[:40] if args[0] != "import" else b"..."
        _trace[0].write(f"{time.strftime('%H:%M:%S')} {time.monotonic() - started:5.2f} s "
                        f"{' '.join(args)} -> {done.returncode} {out!r} {done.stderr[:200]!r}\n")
    if check_rc and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({done.returncode}): "
                      f"{done.stderr.decode(errors='replace').strip()}")
    return done


# ---- pictures --------------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """Writes an RGB PNG whose pixel (x, y) is pixel(x, y)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Shot:
    """An RGB screenshot of a screen rectangle; pixel() takes screen coordinates."""

    def __init__(self, x, y, width, height, data):
        self.x, self.y, self.width, self.height, self.data = x, y, width, height, data

    def pixel(self, x, y):
        i = ((y - self.y) * self.width + (x - self.x)) * 3
        return tuple(self.data[i:i + 3])

    def find(self, colour, last=False):
        """Screen position of the first (or last) pixel of exactly that colour."""
        pattern = bytes(colour)
        i = self.data.rfind(pattern) if last else self.data.find(pattern)
        while i >= 0 and i % 3:
            i = self.data.rfind(pattern, 0, i + 2) if last else self.data.find(pattern, i + 1)
        if i < 0:
            return None
        return (self.x + (i // 3) % self.width, self.y + (i // 3) // self.width)


def screenshot(x=None, y=None, width=None, height=None):
    args = ["import", "-silent", "-window", "root"]
    if width is not None:
        args += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    data = run(args + ["-depth", "8", "ppm:-"]).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    check(m, "import gave no PPM picture")
    w, h = int(m.group(1)), int(m.group(2))
    return Shot(x or 0, y or 0, w, h, data[m.end():m.end() + w * h * 3])


def save_screenshot(path):
    run(["import", "-silent", "-window", "root", path], check_rc=False)


# ---- windows, pointer and keys ----------------------------------------------------------

def xdo(*args):
    return run(["xdotool", *args]).stdout.decode()


def visible_windows(title):
    """Ids of the visible windows whose title is exactly title."""
    done = run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
               check_rc=False)
    return done.stdout.decode().split()


def wait_window(title, timeout=None):
    return wait_for(f'a window titled "{title}"', lambda: visible_windows(title), timeout)[0]


def focused_window():
    done = run(["xdotool", "getwindowfocus"], check_rc=False)
    return done.stdout.decode().strip() if done.returncode == 0 else None


def wait_focus(window, what="the window"):
    """Waits until window has the keyboard: a window that has just appeared,
    or one a closed dialog hands the keyboard back to, gets it a moment later."""
    wait_for(f"{what} to have the keyboard", lambda: focused_window() == window)


def wait_window_gone(title, timeout=None):
    wait_for(f'the window "{title}" to close', lambda: not visible_windows(title), timeout)


def geometry(window):
    shell = xdo("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


_pointer = [None]  # where the last move put the pointer (nothing else moves it)


def move(x, y):
    # xdotool's --sync waits for the pointer to move, so a move to where it
    # already is is left out.
    if _pointer[0] != (x, y):
        xdo("mousemove", "--sync", x, y)
        _pointer[0] = (x, y)


def click(x, y, button=1):
    move(x, y)
    xdo("click", button)


def double_click(x, y):
    move(x, y)
    # One command, so both clicks fall well inside the double-click interval.
    xdo("click", "--repeat", 2, "--delay", 60, 1)


def press(x, y):
    move(x, y)
    xdo("mousedown", 1)


def release():
    xdo("mouseup", 1)


def key(*keys):
    xdo("key", "--clearmodifiers", *keys)


def type_text(text):
    xdo("type", "--delay", 20, text)


def answer_message(key_name):
    """Answers the message box on screen with its button's key (y, n, Escape)."""
    box = wait_window(MESSAGE_TITLE)
    wait_focus(box, "the message box")
    key(key_name)
    wait_window_gone(MESSAGE_TITLE)


def answer_file_dialog(title, path):
    """Types a full path into the file dialog on screen and accepts it. A
    completion list over the name box may take the first Return."""
    dialog = wait_window(title)
    wait_focus(dialog, f'the dialog "{title}"')
    type_text(path)
    for _ in range(3):
        key("Return")
        try:
            wait_window_gone(title, timeout=min(TIMEOUT, 10))
            return
        except Failure:
            pass
    wait_window_gone(title)


def wait_file(path, what=None):
    wait_for(what or f"{path} to be written", lambda: os.path.isfile(path))


# ---- the program --------------------------------------------------------------------------

class Program:
    """One run of the program, with the session's private folders."""

    def __init__(self, session, name):
        self.session = session
        self.name = name
        self.out = open(os.path.join(session.dir, f"{name}.log"), "wb")
        self.process = subprocess.Popen([session.binary], env=session.env, cwd=session.work,
                                        stdout=self.out, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        session.programs.append(self)
        self.window = None

    def alive(self):
        return self.process.poll() is None

    def wait_started(self):
        """Waits for the first window, which is empty and untitled."""
        self.window = wait_for("the program's first window",
                               lambda: self._check_alive() and visible_windows("untitled"))[0]
        return self.window

    def _check_alive(self):
        if not self.alive():
            raise Failure(f"the program ended early (exit status {self.process.returncode}); "
                          f"the end of its output:\n{self.output_tail()}")
        return True

    def output_tail(self, lines=30):
        self.out.flush()
        with open(self.out.name, "rb") as f:
            text = f.read().decode(errors="replace")
        return "\n".join(text.splitlines()[-lines:])

    def wait_exit(self):
        wait_for("the program to end", lambda: not self.alive())
        self.out.flush()
        status = self.process.returncode
        check(status == 0, f"the program ended with status {status}; see {self.out.name}")
        with open(self.out.name, "rb") as f:
            text = f.read().decode(errors="replace")
        for bad in ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"):
            check(bad not in text, f"the program reported '{bad}'; see {self.out.name}")

    def stop(self):
        if self.alive():
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(timeout=30)
        self.out.close()


class Session:
    """A script's folder (build/e2e/<name>): the pictures and files it works
    on, private settings and temporary folders, the program's output and the
    screenshots. It is laid anew at the start, and removed after a pass."""

    def __init__(self, name):
        if len(sys.argv) != 3:
            sys.exit(f"usage: {sys.argv[0]} PROGRAM OUTPUT-FOLDER")
        self.name = name
        self.binary = os.path.abspath(sys.argv[1])
        self.dir = os.path.abspath(sys.argv[2])
        shutil.rmtree(self.dir, ignore_errors=True)
        self.work = os.path.join(self.dir, "work")
        folders = {k: os.path.join(self.dir, k)
                   for k in ("config", "tmp", "cache", "data", "runtime")}
        for d in [self.work, *folders.values()]:
            os.makedirs(d, mode=0o700)
        self.programs = []
        self.env = dict(os.environ)
        for k in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                  "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",
                  "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "SESSION_MANAGER"):
            self.env.pop(k, None)
        self.env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_STYLE_OVERRIDE": "Fusion",
            "LC_ALL": "C.UTF-8",
            "XDG_CONFIG_HOME": folders["config"],
            "XDG_CACHE_HOME": folders["cache"],
            "XDG_DATA_HOME": folders["data"],
            "XDG_RUNTIME_DIR": folders["runtime"],
            "TMPDIR": folders["tmp"],
            "ASAN_OPTIONS": "detect_leaks=0",
        })
        if SCALE != 1:
            self.env["QT_SCALE_FACTOR"] = str(SCALE)
        self.settings = os.path.join(folders["config"], os.path.basename(self.binary) + ".cfg")
        self.started = time.monotonic()
        _deadline[0] = self.started + LIMIT
        _trace[0] = open(os.path.join(self.dir, "steps.log"), "w", buffering=1)

        def stop(signum, frame):
            raise Failure(f"stopped by signal {signum}")
        signal.signal(signal.SIGTERM, stop)
        signal.signal(signal.SIGINT, stop)

    def start(self, name):
        log(f"starting the program ({name})")
        # Without a window manager, a window that appears under a resting
        # pointer takes the first click there elsewhere: the pointer waits
        # in the screen's corner, where no window opens.
        move(0, 0)
        program = Program(self, name)
        program.wait_started()
        return program

    def run(self, body):
        """Runs body(session); the screenshot at the end is kept with the
        rest of the folder when anything failed."""
        failed = True
        try:
            body(self)
            failed = False
        except Failure as e:
            log(f"FAILED: {e}")
            traceback.print_tb(e.__traceback__, limit=-3)
        except Exception:  # a broken helper or tool counts as a failure too
            traceback.print_exc()
        finally:
            if failed:
                names = run(["xdotool", "search", "--onlyvisible", "--name", "", "getwindowname",
                             "%@"], check_rc=False).stdout.decode().split("\n")
                log(f"windows on screen: {[n for n in names if n]}")
            save_screenshot(os.path.join(self.dir, "screen-at-end.png"))
            for p in self.programs:
                p.stop()
        took = time.monotonic() - self.started
        _trace[0].close()
        _trace[0] = None
        if failed:
            log(f"{self.name} failed after {took:.0f} s; its screenshot (screen-at-end.png), the "
                f"program's output, the steps taken and the files are kept in {self.dir}")
            return 1
        log(f"{self.name} passed in {took:.0f} s")
        shutil.rmtree(self.dir, ignore_errors=True)
        return 0


# ---- the document window ------------------------------------------------------------------

def dark(rgb):
    return max(rgb) < 150


class Window:
    """A document window: its place on screen, the picture's place in it
    (found by the picture's frame colour) and its tool bar (found by its
    colour below the menu bar)."""

    def __init__(self, window_id, picture_size):
        self.id = window_id
        self.picture_size = picture_size
        self.origin = None
        self.locate()

    def locate(self):
        """Finds the window and, once it is painted, its tool bar."""
        self.x, self.y, self.width, self.height = geometry(self.id)
        top = wait_for("the window's tool bar on screen", lambda: screenshot(
            self.x + 3, self.y, 1, self.height).find(TOOLBAR))
        self.toolbar_top = top[1]
        self.menu_y = (self.y + self.toolbar_top) // 2

    def wait_picture(self, moved_from=None):
        """Waits until the whole picture is on screen at zoom 100 (somewhere
        else than moved_from, when given) and keeps its position: the
        bounding box of the frame's colour must have the picture's size."""
        w, h = self.picture_size[0] * SCALE, self.picture_size[1] * SCALE
        seen = ["nothing"]

        def found():
            shot = screenshot(self.x, self.y, self.width, self.height)
            first, last = shot.find(FRAME), shot.find(FRAME, last=True)
            if not first:
                return None
            size = (last[0] - first[0] + 1, last[1] - first[1] + 1)
            seen[0] = f"{size[0]} x {size[1]} pixels at {first}"
            return first if size == (w, h) and first != moved_from else None

        try:
            self.origin = wait_for("the picture on screen", found)
        except Failure:
            raise Failure(f"the {w} x {h} picture is not shown at zoom 100"
                          f"{' in a new place' if moved_from else ''}: the screen shows "
                          f"its frame {seen[0]}") from None
        return self.origin

    def at(self, px, py):
        """Screen position of the picture's pixel (px, py): on a scaled screen
        the last device pixel of its block, the one a rounded pointer
        position would push into the next picture pixel."""
        return (self.origin[0] + px * SCALE + SCALE - 1,
                self.origin[1] + py * SCALE + SCALE - 1)

    def activate(self):
        """Gives the window the keyboard: when another window has it, a click
        on the empty grey beside the picture fetches it, as a user would."""
        if focused_window() != self.id:
            check(not visible_windows(MESSAGE_TITLE), "a message box is open unexpectedly")
            click(self.x + self.width - 15 * SCALE, self.y + self.height // 2)
        wait_focus(self.id)

    def key(self, *keys):
        self.activate()
        key(*keys)

    def tool(self, name):
        click(self.x + 13 * SCALE, self.toolbar_top + (TOOL_TOPS[name] + 12) * SCALE)

    def open_menu(self, offset_x):
        """Clicks a menu of the menu bar, offset_x pixels from the window's left."""
        click(self.x + offset_x * SCALE, self.menu_y)

    def menu_command(self, offset_x, keys):
        """Opens a menu and walks it with the keyboard."""
        self.activate()
        self.open_menu(offset_x)
        key(*keys)

    def drawn_on(self, shot, point, before=None):
        """Whether a line is drawn through the picture point: a dark pixel
        there or beside it (that was not dark in the screenshot before)."""
        sx, sy = self.at(*point)
        near = [(sx + dx, sy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        return any(dark(shot.pixel(*q)) and not (before and dark(before.pixel(*q)))
                   for q in near)

    def wait_changed(self, points, before):
        """Waits until a line is drawn through every picture point in points."""
        self.wait_for_screen(f"the figure to be drawn through {points}",
                             lambda shot: all(self.drawn_on(shot, p, before) for p in points))

    def wait_for_screen(self, what, probe):
        """Waits until probe(screenshot of the picture) holds."""
        wait_for(what, lambda: probe(self.shot()))

    def shot(self):
        w, h = self.picture_size
        return screenshot(self.origin[0], self.origin[1], w * SCALE, h * SCALE)


# ---- files the program writes -------------------------------------------------------------

def read_ini(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    return parser


def records(kmr_path):
    """The measurement records of a measurements file, in order."""
    ini = read_ini(kmr_path)
    out = []
    while ini.has_section(f"MS{len(out)}"):
        out.append(dict(ini[f"MS{len(out)}"]))
    return out


def points(data):
    """A vertex list "#x@y#x@y..." as a list of (x, y)."""
    return [(int(x), int(y)) for x, y in re.findall(r"#(-?\d+)@(-?\d+)", data)]


def csv_rows(path):
    """An export's five preamble lines (file, factor, date, blank, column
    header) and its rows."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    check(lines[-1] == "", f"{path} does not end with a line feed")
    lines = lines[:-1]
    check(len(lines) >= 5 and lines[3] == "", f"{path} has no preamble: {lines[:5]}")
    return lines[:5], lines[5:]


def open_through_dialog(program, picture, size):
    """Opens the picture from the program's empty first window with Ctrl+O
    and the Open dialog; returns its window once the picture is shown."""
    Window(program.window, size).key("ctrl+o")
    answer_file_dialog("Open Image", picture)
    win = Window(wait_window(os.path.basename(picture)), size)
    win.wait_picture()
    return win
