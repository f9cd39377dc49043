"""The session of the Wine end-to-end tests: Wine calls, the registry, the program, the radio on COM1,
screenshots and synthetic input on the Xvfb display, the window's icons and open menus as the screen
shows them, and the layout in pixels."""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pty_recorder import PtyRecorder, first_difference  # noqa: E402
from window_layout import (  # noqa: E402, F401 (the layout is the cases' to use)
    CHECK1, CHECK2, CLIENT_HEIGHT_TWIPS, COMBO1, COMMAND1, COMPACT_CLIENT_TWIPS, EXPANDED_CLIENT_TWIPS, GREEN, RED,
    SHAPE1, TEXT1)

SKIP = 77
DPI = 96


def px(twips, dpi=None):
    """Twips to pixels the way MulDiv rounds them."""
    return (twips * (dpi or DPI) + 720) // 1440


CLIENT_HEIGHT = px(CLIENT_HEIGHT_TWIPS)
COMPACT_CLIENT = px(COMPACT_CLIENT_TWIPS)
EXPANDED_CLIENT_BEFORE_FRAME = px(EXPANDED_CLIENT_TWIPS)


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def expect_equal(got, wanted, what):
    if got != wanted:
        raise Failure(f"{what}: expected {wanted!r}, got {got!r}")


class Session:
    def __init__(self, args):
        self.bin = args.bin
        self.build = args.build
        self.tmp = tempfile.mkdtemp(prefix="tavilo-wine-case.")
        self.shots = os.path.join(args.build, "wine-screenshots")
        os.makedirs(self.shots, exist_ok=True)
        self.com1 = os.environ.get("TAVILO_WINE_COM1", "")
        self.env = dict(os.environ, WINEDEBUG="-all")
        self.program = None
        self.radio = None
        self.program_log = None

    def ready(self):
        return all(os.environ.get(k) for k in ("WINEPREFIX", "DISPLAY", "TAVILO_WINE_COM1"))

    def close(self):
        try:
            self.stop_program()
        finally:
            if self.radio:
                self.radio.close()
            shutil.rmtree(self.tmp, ignore_errors=True)

    # Wine's background processes keep inherited pipes open, so output goes through files.
    def wine(self, *args, timeout=60):
        out_path = os.path.join(self.tmp, "wine.out")
        with open(out_path, "w") as out:
            code = subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                  env=self.env, timeout=timeout).returncode
        with open(out_path, errors="replace") as f:
            return code, f.read()

    def exe(self, name):
        return os.path.join(self.bin, name)

    def probe(self, *args):
        # Now and then Wine starts the probe and it prints nothing at all: say so, and ask once more
        # where asking changes nothing.
        read_only = args[0] in ("state", "menus", "tooltip") or (args[0] == "box" and len(args) < 4)
        for attempt in (1, 2) if read_only else (2,):
            code, out = self.wine(os.path.join(self.build, "tavilo-wine-probe.exe"), *args)
            values = {}
            for line in out.splitlines():
                if "=" in line:
                    key, _, value = line.partition("=")
                    values[key.strip()] = value.rstrip("\r")
            if values or attempt == 2:
                break
            print(f"probe {' '.join(args)}: no answer (exit code {code}, output {out!r}); asking again")
        values["_code"] = code
        return values

    def send(self, function, state, *extra):
        code, out = self.wine(self.exe("tavilo-ptt-send.exe"), str(function), str(state), *extra)
        return code, out.strip()

    def send_lines(self, text, *extra, timeout=120):
        """tavilo-ptt-send --stdin with this text as its input; returns exit code, output, error output."""
        paths = [os.path.join(self.tmp, name) for name in ("lines.in", "lines.out", "lines.err")]
        with open(paths[0], "w") as f:
            f.write(text)
        with open(paths[0]) as given, open(paths[1], "w") as out, open(paths[2], "w") as err:
            code = subprocess.run(["wine", self.exe("tavilo-ptt-send.exe"), "--stdin", *extra], stdin=given,
                                  stdout=out, stderr=err, env=self.env, timeout=timeout).returncode
        with open(paths[1], errors="replace") as out, open(paths[2], errors="replace") as err:
            return code, out.read().strip(), err.read()

    def send_many(self, pairs, *extra, timeout=120):
        """Host messages back to back from one Windows process; returns its exit code and output."""
        code, out, _ = self.send_lines("".join(f"{f} {s}\n" for f, s in pairs), *extra, timeout=timeout)
        return code, out

    # The registry, read and written with Wine's own reg tool.
    def reg_key(self, section):
        return "HKCU\\Software\\VELM\\" + section

    def reg_query(self, section, key):
        # Only "Unable to find" means that the value is absent. A reg.exe that failed otherwise is asked
        # again, and what it said is reported if it keeps failing: once in a full run, a value the case
        # had stored read as absent and nothing showed why.
        for _ in range(3):
            code, out = self.wine("reg", "query", self.reg_key(section), "/v", key)
            if code == 0 or "Unable to find the specified registry" in out:
                break
            time.sleep(0.5)
        if code != 0:
            check("Unable to find the specified registry" in out, f"reg query {section}\\{key} failed: {out!r}")
            return None
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) >= 2 and parts[0] == key and parts[1] == "REG_SZ":
                return parts[2].rstrip("\r") if len(parts) == 3 else ""
        raise Failure(f"reg query {section}\\{key} gave no REG_SZ value: {out!r}")

    def reg_set(self, section, key, value):
        code, out = self.wine("reg", "add", self.reg_key(section), "/v", key, "/t", "REG_SZ", "/d", value, "/f")
        check(code == 0, f"reg add {section}\\{key}: {out}")

    def reg_clear(self):
        # The first registry call after Wine's services start can come too early; try again.
        for _ in range(3):
            self.wine("reg", "delete", "HKCU\\Software\\VELM", "/f")
            if self.wine("reg", "query", "HKCU\\Software\\VELM")[0] != 0:
                return
            time.sleep(0.5)
        raise Failure("the store could not be emptied")

    def store(self, values):
        self.reg_clear()
        for (section, key), value in values.items():
            self.reg_set(section, key, value)

    # The program.
    def start_program(self, wait=True, env=None):
        """Starts the program; `env` adds variables to its environment, which Wine hands on to it."""
        self.radio = self.radio or Radio(self.com1)
        self.program_log = open(os.path.join(self.tmp, "program.log"), "w")
        self.program = subprocess.Popen(["wine", self.exe("tavilo-ptt.exe")], stdin=subprocess.DEVNULL,
                                        stdout=self.program_log, stderr=subprocess.STDOUT,
                                        env=dict(self.env, **(env or {})))
        if wait:
            return self.wait_shown()
        return None

    def wait_shown(self, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            state = self.probe("state")
            if state.get("found") == "1" and (state.get("visible") == "1"):
                time.sleep(0.3)  # let the first paint happen
                return self.probe("state")
            check(self.program.poll() is None, "the program ended during start-up")
            time.sleep(0.2)
        raise Failure("the window did not appear")

    def stop_program(self):
        if self.program is None:
            return
        if self.program.poll() is None:
            self.probe("close")
            try:
                self.program.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait(timeout=10)
        self.program = None
        if self.program_log:
            self.program_log.close()
            self.program_log = None

    # The screen.
    def screenshot(self, name=None):
        path = os.path.join(self.shots, (name or "last") + ".png")
        subprocess.run(["import", "-window", "root", path], check=True, timeout=30, env=self.env)
        return path

    def pixel(self, shot, x, y):
        out = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"], check=True,
                             capture_output=True, text=True, timeout=30).stdout
        # "0,0: (255,0,0)  #FF0000  red"
        hexcolour = out.strip().splitlines()[-1].split("#", 1)[1][:6]
        return tuple(int(hexcolour[i:i + 2], 16) for i in (0, 2, 4))

    def region(self, shot, left, top, width, height):
        """The pixels of a rectangle of a screenshot, as rows of (r, g, b)."""
        raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8",
                              "rgb:-"], check=True, capture_output=True, timeout=30).stdout
        return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                for y in range(height)]

    def crop_window(self, shot, state, name):
        path = os.path.join(self.shots, name + ".png")
        subprocess.run(["convert", shot, "-crop",
                        f"{state['outer_width']}x{state['outer_height']}+{state['outer_left']}+{state['outer_top']}",
                        "+repage", path], check=True, timeout=30)
        return path

    def lamp_colour(self, name=None):
        state = self.probe("state")
        x, y = client_point(state, box_centre(SHAPE1))
        return self.pixel(self.screenshot(name), x, y)

    def wait_state(self, wanted, what, timeout=10.0):
        """Waits for the window's state to show these values; fails with the values it showed last."""
        end = time.time() + timeout
        while True:
            state = self.probe("state")
            seen = {key: state.get(key) for key in wanted}
            if seen == wanted or time.time() > end:
                expect_equal(seen, wanted, what)
                return state
            time.sleep(0.2)

    def wait_lamp(self, colour, what):
        end = time.time() + 5
        seen = None
        while time.time() < end:
            seen = self.lamp_colour()
            if seen == colour:
                return
            time.sleep(0.1)
        raise Failure(f"{what}: lamp expected {colour}, screenshot shows {seen}")

    def window_icons(self, state):
        """The window's icons as the desktop gets them (_NET_WM_ICON, which Wine fills from the big and the
        small icon): {(width, height): colour}, the colour "red", "green" or "other" by most pixels."""
        out = subprocess.run(["xprop", "-id", state["x11_window"], "-notype", "32c", "_NET_WM_ICON"], check=True,
                             capture_output=True, text=True, timeout=30, env=self.env).stdout
        check("=" in out, f"the window has no _NET_WM_ICON: {out!r}")
        values = [int(v) for v in out.split("=", 1)[1].split(",")]
        icons = {}
        while len(values) >= 2:
            width, height = values[0], values[1]
            pixels, values = values[2:2 + width * height], values[2 + width * height:]
            icons[(width, height)] = icon_colour(pixels)
        return icons

    def open_menus(self, timeout_ms=3000):
        """The rectangles of the menus on screen, the one on top first."""
        seen = self.probe("menus", str(timeout_ms))
        return [tuple(int(v) for v in seen[f"menu{i}.rect"].split(",")) for i in range(int(seen.get("menus", "0")))]

    def menu_items(self, menu):
        """The items of an open menu as drawn: (top, bottom, checked) in screen pixels, from the top. An item
        is a band of rows with text in it; its mnemonic's underline belongs to it, a separator is none.
        A check mark (or the glyph of a system item) is ink left of where the items' text starts; a menu
        whose items all have one cannot be read this way."""
        left, top, width, height = menu
        inset = 3   # the menu's frame
        pixels = self.region(self.screenshot("menu"), left + inset, top + inset, width - 2 * inset, height - 2 * inset)
        bands = []
        for y, row in enumerate(pixels):
            # Against the row's own background: a highlighted item's text is light on dark.
            counts = {}
            for p in row:
                counts[p] = counts.get(p, 0) + 1
            background = max(counts, key=counts.get)
            ink = [x for x, p in enumerate(row) if sum(abs(a - b) for a, b in zip(p, background)) > 150]
            if not ink:
                continue
            if bands and y - bands[-1][1] <= 3:
                bands[-1] = [bands[-1][0], y, min(bands[-1][2], min(ink))]
            else:
                bands.append([y, y, min(ink)])
        items = [band for band in bands if band[1] - band[0] >= 4]
        check(items, f"no items in the menu at {menu}")
        # Where the text starts: the items without a mark there (a menu has one at least).
        text_left = max(band[2] for band in items)
        return [(top + inset + first, top + inset + last, ink_left < text_left - 6)
                for first, last, ink_left in items]

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, timeout=30, env=self.env)

    def click(self, state, point, repeat=1):
        x, y = client_point(state, point)
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "--repeat", str(repeat), "--delay", "120", "1")
        time.sleep(0.3)

    def hover(self, state, point):
        x, y = client_point(state, point)
        self.xdotool("mousemove", "--sync", str(x), str(y))

    def tooltip_at(self, state, point):
        """The tooltip that shows when the pointer comes to rest over this client point."""
        self.hover(state, (1, 1))   # off every control first: a pointer already there moves nowhere
        time.sleep(0.8)
        self.hover(state, point)
        return self.probe("tooltip", "4000")

    def keys(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)
        time.sleep(0.3)

    def type_text(self, text):
        self.xdotool("type", "--delay", "80", text)
        time.sleep(0.3)


class Radio:
    """The radio's end of COM1: the master side of a pseudo-terminal that COM1's path points at."""

    def __init__(self, link):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(os.ttyname(self.slave), link)

    def read(self, quiet=0.5, limit=5.0, enough=None):
        data = b""
        end = time.time() + limit
        last = time.time()
        while time.time() < end:
            if enough is not None and len(data) >= enough and time.time() - last >= quiet:
                break
            if enough is None and time.time() - last >= quiet:
                break
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.master, 256)
                except OSError:
                    chunk = b""
                if chunk:
                    data += chunk
                    last = time.time()
        return data

    def record(self):
        return Recorder(self.master)

    def expect(self, wanted, what):
        got = self.read(quiet=0.4, enough=len(wanted)) if wanted else self.read(quiet=0.6)
        expect_equal(got, wanted, what + ": bytes at the radio")

    def fill(self):
        """Writes into the line from the program's side until it takes no more; returns the bytes written."""
        os.set_blocking(self.slave, False)
        written = 0
        try:
            # The kernel moves bytes on between its buffers a moment later: fill until a round after a
            # pause takes nothing.
            for _ in range(40):
                before = written
                for chunk in (4096, 256, 16, 1):   # a refused chunk can leave room for a smaller one
                    try:
                        while written < 64 * 1024 * 1024:
                            written += os.write(self.slave, b"x" * chunk)
                    except BlockingIOError:
                        pass
                if written == before:
                    break
                time.sleep(0.3)
        finally:
            os.set_blocking(self.slave, True)
        return written

    def speed(self):
        """The line's speed in force, as a termios B constant."""
        return termios.tcgetattr(self.slave)[5]

    def drain(self):
        """Reads everything the line holds; returns it."""
        got = b""
        while chunk := self.read(quiet=0.5, limit=30.0):
            got += chunk
        return got

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class Recorder(PtyRecorder):
    def expect(self, wanted, what, timeout=30, quiet=0.6):
        """Exactly these bytes since the recording started (or since the last expect), then a quiet line."""
        got = self.wait_bytes(len(wanted), timeout)
        time.sleep(quiet)
        got += self.take()
        if got != wanted:
            raise Failure(f"{what}: {first_difference(got, wanted)}")


def icon_colour(argb):
    """The colour of ARGB pixels: "red" or "green" by the opaque ones that are mostly the one or the other,
    "other" where too few are either."""
    red = green = 0
    for p in argb:
        a, r, g, b = (p >> 24) & 0xFF, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF
        if a < 128:
            continue
        red += r > 2 * g and r > 2 * b
        green += g > 2 * r and g > 2 * b
    if max(red, green) < len(argb) // 4:
        return "other"
    return "red" if red > green else "green"


def box_centre(box):
    left, top, width, height = box
    return px(left) + px(width) // 2, px(top) + px(height) // 2


def client_point(state, point):
    return int(state["client_x"]) + point[0], int(state["client_y"]) + point[1]


def rect(state, name):
    return tuple(int(v) for v in state[name + ".rect"].split(","))


def frame_width(state):
    return int(state["outer_width"]) - int(state["client_width"])


def expect_compact(state, what):
    expect_equal(int(state["client_width"]), COMPACT_CLIENT, what + ": compact client width")
    expect_equal(int(state["client_height"]), CLIENT_HEIGHT, what + ": client height")
    expect_equal(state["Command1.text"], "&More>>", what + ": Command1")
    for name in ("Combo1", "Text1", "Check1"):
        expect_equal(state[name + ".enabled"], "0", what + f": {name} enabled")


def main(cases, no_session=()):
    """Runs one case, named on the command line, in a session of its own; exit 0, 1, or 77 to skip."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--bin", required=True)
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    session = Session(args)
    if args.case not in no_session and not session.ready():
        print("needs the Wine session of scripts/test-windows.sh (WINEPREFIX, DISPLAY, TAVILO_WINE_COM1)")
        return 1 if os.environ.get("TAVILO_WINE_REQUIRED") else SKIP
    try:
        cases[args.case](session)
    except Failure as failure:
        print(f"FAIL {args.case}: {failure}")
        return 1
    finally:
        session.close()
    print(f"ok {args.case}")
    sys.stdout.flush()
    return 0
