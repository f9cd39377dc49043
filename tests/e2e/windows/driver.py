"""The Windows program's driver: the real executables under Wine in $WINEPREFIX on the Xvfb display in
$DISPLAY (both from scripts/test-windows.sh), COM1 to COM4 mapped to links in $TAVILO_WINE_PORTS that lead
to the test's radios, the registry as the store, tavilo-ptt-send.exe as the host, and a Windows process of
the tests' own (tests/windows/probe.cpp) that reads the window and sends it what the system sends."""
import os
import shutil
import subprocess
import tempfile
import time

import driver as interface
import net_wm_icon
from driver import Answer, Box, NotReadable, Result, WindowState, sender_lines, wait_for
from radio import Radio
from window_layout import SHAPE1, centre
from x11_input import Input, xdotool

PORT_NAMES = ("COM1", "COM2", "COM3", "COM4")
STORE_KEY = "HKCU\\Software\\VELM"
ABSENT = "Unable to find the specified registry"  # what reg.exe says of a key or value that is not there
# The texts of the program's message boxes, by which the probe finds a box.
BOX_TEXTS = ("Com port error", "Invalid comport settings",
             *(f"Raising {line} keys radios and interfaces set for PTT on {line}. Raise it?" for line in ("DTR", "RTS")))
# Access lists in SDDL: read only, write only, and everything (to undo them).
READ_ONLY, WRITE_ONLY, FULL = "D:P(A;;KR;;;WD)", "D:P(A;;KW;;;WD)", "D:P(A;;KA;;;WD)"
# A value longer than this goes to the registry through the probe: a command line has a limit.
LONGEST_ARGUMENT = 1000
# A client point between the lamp and the panel button, on no control: a right-click there opens the popup.
MENU_POINT = (40, 60)


def probe_text(text):
    """A text as the probe takes it on its command line: a line break as "\\n"."""
    return text.replace("\n", "\\n")
# How far below the frame's top edge a drag takes the caption.
CAPTION_GRIP = 8


class Wine:
    """Wine calls in the session's prefix. Wine's background processes keep inherited pipes open, so
    output goes through files."""

    def __init__(self, folder):
        self.folder = folder
        self.env = dict(os.environ, WINEDEBUG="-all")
        self.bin = os.environ["TAVILO_WINE_BIN"]
        self.build = os.environ["TAVILO_BUILD_DIR"]
        self.probe_exe = os.environ["TAVILO_WINE_PROBE"]
        self.parts_exe = os.environ["TAVILO_WINE_PARTS"]

    def run(self, *args, timeout=60, env=None):
        out_path = os.path.join(self.folder, f"wine-{time.monotonic_ns()}.out")
        with open(out_path, "w") as out:
            code = subprocess.run(["wine", *map(str, args)], stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, env=env or self.env, timeout=timeout).returncode
        with open(out_path, errors="replace") as f:
            text = f.read()
        os.remove(out_path)
        return code, text

    def exe(self, name):
        return os.path.join(self.bin, name)

    def run_with_files(self, command, stdin_text=None, timeout=120, background=False):
        """A Windows program with its standard streams in files: a Result, or the running process."""
        finished = interface.RunWithFiles(["wine", *map(str, command)], stdin_text, self.folder, env=self.env)
        return finished if background else finished.wait(timeout)

    def probe(self, *args, window=None):
        """The probe's key=value answer. Now and then Wine starts the probe and it prints nothing at all:
        say so, and ask once more where asking changes nothing."""
        env = dict(self.env, TAVILO_PROBE_WINDOW=str(window)) if window is not None else None
        read_only = args[0] in ("state", "windows", "tooltip") or (args[0] == "box" and len(args) < 4)
        for attempt in (1, 2) if read_only else (2,):
            code, out = self.run(self.probe_exe, *args, env=env)
            values = {}
            for line in out.splitlines():
                if "=" in line:
                    key, _, value = line.partition("=")
                    values[key.strip()] = value.rstrip("\r")
            if values or attempt == 2:
                break
            print(f"probe {' '.join(map(str, args))}: no answer (exit code {code}, output {out!r}); asking again")
        values["_code"] = code
        return values


class RegistryStore(interface.Store):
    """HKCU\\Software\\VELM\\Com and ...\\Win, read and written with Wine's own reg tool; values longer than
    a command line takes, and access lists, through the probe."""

    def __init__(self, wine):
        self.wine = wine
        self._refusing = False

    def key(self, section):
        return STORE_KEY + "\\" + section

    def query(self, *args):
        """reg query's exit code and output; None for the output where the key or value is absent. Only
        "Unable to find" means absent: a reg.exe that failed otherwise is asked again, and what it said
        is reported if it keeps failing."""
        for _ in range(3):
            code, out = self.wine.run("reg", "query", *args)
            if code == 0:
                return out
            if ABSENT in out:
                return None
            time.sleep(0.5)
        raise AssertionError(f"reg query {' '.join(args)} failed ({code}): {out!r}")

    def clear(self):
        # The first registry call after Wine's services start can come too early; try again.
        for _ in range(3):
            self.wine.run("reg", "delete", STORE_KEY, "/f")
            if self.query(STORE_KEY) is None:
                return
            time.sleep(0.5)
        raise AssertionError("the store could not be emptied")

    def write(self, values):
        self.clear()
        for (section, key), value in values.items():
            self.set(section, key, value)

    def set(self, section, key, value):
        if len(value) > LONGEST_ARGUMENT:
            # As a head and a run of one character, which is how every long value of these tests looks.
            head = value.rstrip(value[-1])
            if len(value) - len(head) < len(value) - LONGEST_ARGUMENT:
                raise AssertionError("a long value must end in a long run of one character")
            got = self.wine.probe("reg-set", section, key, head, value[-1], len(value) - len(head))
            if got.get("status") != "0":
                raise AssertionError(f"storing {section}\\{key} ({len(value)} characters): {got}")
            return
        code, out = self.wine.run("reg", "add", self.key(section), "/v", key, "/t", "REG_SZ", "/d", value, "/f")
        if code != 0:
            raise AssertionError(f"reg add {section}\\{key}: {out}")

    def set_typed(self, section, key, kind, data):
        """A value of another type than text (REG_DWORD, REG_BINARY...), as `reg add` writes it."""
        code, out = self.wine.run("reg", "add", self.key(section), "/v", key, "/t", kind, "/d", data, "/f")
        if code != 0:
            raise AssertionError(f"reg add {key} as {kind}: {out}")

    def value_of(self, section, key):
        """The probe's view of one value: status, type, length, head and tail."""
        return self.wine.probe("reg-get", section, key)

    def read(self, section, key):
        got = self.value_of(section, key)
        if got.get("status") != "0":
            return None
        if got.get("type") != "1":
            raise AssertionError(f"{section}\\{key} is not a text value: {got}")
        if int(got["length"]) <= 16:
            return got["head"]
        # A long one in full, from reg's listing.
        out = self.query(self.key(section), "/v", key) or ""
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == key and parts[1] == "REG_SZ":
                value = parts[2].rstrip("\r")
                if len(value) == int(got["length"]):
                    return value
        raise AssertionError(f"reg query gave no value of {got['length']} characters for {section}\\{key}")

    def section(self, section):
        out = self.query(self.key(section))
        if out is None:
            return None
        entries = {}
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                entries[parts[0]] = parts[2].rstrip("\r") if len(parts) == 3 else ""
        return entries

    def snapshot(self):
        return self.query(STORE_KEY, "/s")

    def _acl(self, sddl):
        for section in ("Com", "Win"):
            got = self.wine.probe("reg-acl", section, sddl)
            if got.get("status") != "0":
                raise AssertionError(f"access list {sddl} on {section}: {got}")

    def refuse_writes(self):
        self._acl(READ_ONLY)
        self._refusing = True
        code, _ = self.wine.run("reg", "add", self.key("Com"), "/v", "ComPort", "/t", "REG_SZ", "/d", "3", "/f")
        if code == 0:
            raise AssertionError("the key must refuse writes")

    def refuse_reads(self):
        self._acl(WRITE_ONLY)
        self._refusing = True
        if self.wine.probe("reg-get", "Com", "ComPort").get("status") != "5":
            raise AssertionError("the key must refuse reads")

    def allow(self):
        if self._refusing:
            self._acl(FULL)
            self._refusing = False


class WinLine:
    """A COM port's link that leads to a radio: pulled out, it leads nowhere, as a USB adapter's device."""

    def __init__(self, radio):
        self.radio = radio
        self.link = None

    def bind(self, link):
        self.link = link
        _point(link, self.radio.path)

    def pull(self):
        self.radio.close()
        os.unlink(self.link)

    def plug(self, radio):
        self.radio = radio
        _point(self.link, radio.path)


def _point(link, target):
    if os.path.lexists(link):
        os.unlink(link)
    if target is not None:
        os.symlink(target, link)


class WinProgram(interface.DelegatedInput, interface.Program):
    TYPE_DELAY_MS = 80

    def __init__(self, driver, env=None):
        self.driver = driver
        self.wine = driver.wine
        self.input = driver.input
        self.log = open(os.path.join(driver.folder, f"program-{time.monotonic_ns()}.log"), "w")
        self.process = subprocess.Popen(["wine", self.wine.exe("tavilo-ptt.exe")], stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT, env=dict(self.wine.env, **(env or {})))
        self.hwnd = None  # named to the probe once a second copy runs

    def probe(self, *args):
        return self.wine.probe(*args, window=self.hwnd if self.driver.copies() > 1 else None)

    def _state(self):
        return self.probe("state")

    def alive(self):
        return self.process.poll() is None

    def signal(self, number):
        """Sends a Unix signal to the Windows program's own process: the `wine` started for it becomes
        that process, once Wine's server is up."""
        with open(f"/proc/{self.process.pid}/cmdline", "rb") as f:
            command = f.read()
        if b"tavilo-ptt.exe" not in command:
            raise AssertionError(f"process {self.process.pid} is not the program: {command!r}")
        os.kill(self.process.pid, number)

    def wait_found(self, timeout=30.0):
        def found():
            if not self.alive():
                raise AssertionError("the program ended during start-up")
            return self._state().get("found") == "1"
        wait_for("the program's window", found, timeout, step=0.2)

    def wait_shown(self, timeout=30.0):
        def shown():
            if not self.alive():
                raise AssertionError("the program ended during start-up")
            return self._state().get("visible") == "1"
        wait_for("the window to be shown", shown, timeout, step=0.2)
        time.sleep(0.3)  # let the first paint happen

    def state(self):
        s = self._state()
        if s.get("found") != "1":
            raise AssertionError("the program's window is gone")
        number = lambda key: int(s[key])
        left = number("client_x") - number("outer_left")
        return WindowState(
            window=number("hwnd"), shown=s["visible"] == "1", minimized=s["iconic"] == "1", on_top=s["topmost"] == "1",
            x=number("client_x"), y=number("client_y"), client_width=number("client_width"),
            client_height=number("client_height"), frame_left=left,
            frame_right=number("outer_width") - number("client_width") - left,
            minimize_box=s["style_minimizebox"] == "1", maximize_box=s["style_maximizebox"] == "1",
            resizable=s["style_thickframe"] == "1", taskbar=s["style_appwindow"] == "1", dpi=number("dpi"))

    def controls(self):
        return {k: v for k, v in self._state().items() if "." in k or k in ("focus", "capture", "caption")}

    def tooltip(self, point):
        self.hover((1, 1))  # off every control first: a pointer already there moves nowhere
        time.sleep(0.8)
        self.hover(point)
        got = self.probe("tooltip", "4000")
        return got.get("tooltip_text") if got.get("tooltip") == "1" else None

    def pids(self):
        # Wine's server holds the sockets a Windows program listens on: the prefix's own server, that is.
        pids = super().pids()
        prefix = self.wine.env.get("WINEPREFIX", "").encode()
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                if not os.path.basename(os.readlink(f"/proc/{entry}/exe")).startswith("wineserver"):
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if b"WINEPREFIX=" + prefix in f.read().split(b"\0"):
                        pids.add(int(entry))
            except OSError:
                continue
        return pids

    def problem_lines(self):
        raise NotReadable("the Windows program writes no standard error; the lamp's tooltip says it")

    def icon_colour(self):
        """The centre pixel of the largest icon that Wine gives the desktop (_NET_WM_ICON, from the window's
        big and small icons): Wine hands WM_GETICON to no other process."""
        return net_wm_icon.centre_colour(self._x11_window(), self.wine.env)

    def icon_marked(self):
        return net_wm_icon.marked(net_wm_icon.icons(self._x11_window(), self.wine.env))

    def resident_kib(self):
        """Of the Unix process that runs the program: Wine gives its X11 window that process's id."""
        out = subprocess.run(["xprop", "-id", str(self._x11_window()), "_NET_WM_PID"], capture_output=True, text=True,
                             timeout=30, env=self.wine.env).stdout
        if "=" not in out:
            raise AssertionError(f"the program's X11 window tells no process: {out!r}")
        return interface.resident_kib(int(out.split("=", 1)[1]))

    def _origin(self):
        s = self._state()
        return int(s["client_x"]), int(s["client_y"])

    def _screen(self, target, origin=None):
        x, y = centre(target) if len(target) == 4 else target
        left, top = origin or self._origin()
        return left + x, top + y

    def _root_shot(self):
        path = os.path.join(self.driver.folder, "screen.png")
        subprocess.run(["import", "-window", "root", path], check=True, timeout=30, env=self.wine.env)
        return path

    def pixel(self, x, y):
        origin = self._origin()
        out = subprocess.run(["convert", self._root_shot(), "-crop", "1x1+%d+%d" % self._screen((x, y), origin),
                              "-depth", "8", "txt:-"], check=True, capture_output=True, text=True, timeout=30).stdout
        # "0,0: (255,0,0)  #FF0000  red"
        hexcolour = out.strip().splitlines()[-1].split("#", 1)[1][:6]
        return tuple(int(hexcolour[i:i + 2], 16) for i in (0, 2, 4))

    def lamp(self):
        return self.pixel(*centre(SHAPE1))

    def screenshot(self, name):
        s = self._state()
        subprocess.run(["convert", self._root_shot(), "-crop",
                        f"{s['outer_width']}x{s['outer_height']}+{s['outer_left']}+{s['outer_top']}", "+repage",
                        os.path.join(self.driver.screenshots, name + ".png")], check=True, timeout=30)

    def activate(self):
        self.probe("activate")
        time.sleep(0.3)

    def restore(self):
        self.probe("restore")
        time.sleep(0.5)

    def send(self, function, state):
        return self.driver.sender("--window", self.hwnd, function, state)

    def send_many(self, pairs, timeout=180):
        return self.driver.sender("--window", self.hwnd, "--stdin", stdin=sender_lines(pairs), timeout=timeout)

    def send_in_background(self, pairs):
        return self.wine.run_with_files([self.wine.exe("tavilo-ptt-send.exe"), "--window", self.hwnd, "--stdin"],
                                        sender_lines(pairs), background=True)

    def _box(self, found):
        return Box(handle=found["_text"], text=found["_text"], title=found["title"], buttons=int(found["buttons"]),
                   icon=found["icon"] == "1",
                   main_shown=found["main_visible"] == "1", frame=_rect(found["box.rect"]),
                   main_frame=_rect(found["main.rect"]) if found.get("main_exists") == "1" else None,
                   owned=found["owner_is_main"] == "1")

    def find_box(self, text, timeout_ms):
        found = self.probe("box", probe_text(text), str(timeout_ms))
        if found.get("box") != "1":
            return None
        found["_text"] = text
        return self._box(found)

    def boxes(self):
        return [box for box in (self.find_box(text, 300) for text in BOX_TEXTS) if box]

    def wait_box(self, text, timeout=10.0):
        box = self.find_box(text, int(timeout * 1000))
        if box is None:
            raise AssertionError(f"no message box \"{text}\" within {timeout} s")
        return box

    def dismiss(self, box):
        got = self.probe("box", probe_text(box.text), "2000", "dismiss")
        if got.get("dismissed") != "1":
            raise AssertionError(f"OK did not close the box \"{box.text}\": {got}")

    def answer(self, box, button):
        if button == "Enter":
            # The key through XTest, to the box, which has the focus as it opens.
            self.key("Return")
            wait_for(f"the question \"{box.text}\" to close with Enter",
                     lambda: self.find_box(box.text, 300) is None, timeout=5.0, step=0.2)
            return
        got = self.probe("box", probe_text(box.text), "2000", button.lower())
        if got.get("dismissed") != "1":
            raise AssertionError(f"{button} did not close the question \"{box.text}\": {got}")

    def close(self):
        self.probe("close")

    def wait_ended(self, timeout=15.0):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.close()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        if not self.log.closed:
            self.log.close()

    # The window's menu: the system menu (Alt+Space) and the popup (a right-click in the client area),
    # found by the probe and read off the screen.
    def choose_in_menu(self, *path, opener="popup"):
        item, choice = interface.menu_position(path)
        # The popup opens with nothing highlighted, Down takes its first item; the system menu's own
        # items come first, so Up from the bottom reaches ours. Right opens the time-out submenu with
        # its first item, "Off", highlighted.
        if opener == "popup":
            steps = ["Down"] * (item + 1)
        else:
            steps = ["Up"] * (len(interface.MENU) - item)
        if choice is not None:
            steps += ["Right"] + ["Down"] * choice
        return self.walk_menu(opener, steps + ["Return"])

    def menu_checks(self, opener="popup"):
        """As the interface says; the time-out submenu is opened to read its marks, then both close."""
        menu = self.open_menu(opener)[0]
        items = self.our_items(menu, opener)
        checks = {name: item[2] for name, item in zip(interface.MENU, items)}
        self.key(*(["Up"] * len(interface.MENU) if opener == "system menu" else ["Down"]), "Right")
        submenu = self.wait_menus(2, f"the {opener}'s time-out submenu")[0]
        timeouts = self.menu_items(submenu)
        if len(timeouts) != len(interface.TIMEOUT_MENU):
            raise AssertionError(f"the {opener}'s time-out submenu shows {len(timeouts)} items")
        checks[interface.MENU[0]] = [name for name, item in zip(interface.TIMEOUT_MENU, timeouts) if item[2]]
        self.close_menus(opener)
        return checks

    def walk_menu(self, opener, steps):
        """Opens the menu and takes these steps in it: a key, or ("click", n) on the n-th item of the menu
        on top (the popup or a submenu; a submenu opened by a click has no item highlighted, Down takes
        its first). The time.monotonic() just before the last step."""
        self.open_menu(opener)
        taken_at = None
        for step in steps:
            taken_at = time.monotonic()
            if isinstance(step, str):
                self.key(step)
                continue
            menus = self.open_menus()
            left, _, width, _ = menus[0]
            top, bottom, _ = self.menu_items(menus[0])[step[1]]
            self.input.click(left + width // 2, (top + bottom) // 2)
            time.sleep(0.1)
        return taken_at

    def open_menu(self, opener):
        """Opens the system menu (Alt+Space) or the popup (a right-click in the client area, off the
        controls); the open menus' rectangles."""
        if opener == "system menu":
            self.click(MENU_POINT)  # the keyboard to the window; a click there does nothing else
            self.key("alt+space")
        else:
            self.click(MENU_POINT, button=3)
        return self.wait_menus(1, f"the {opener} opened")

    def open_menus(self, timeout_ms=3000):
        """The rectangles of the menus on screen, the one on top first."""
        seen = self.probe("menus", str(timeout_ms))
        return [tuple(int(v) for v in seen[f"menu{i}.rect"].split(",")) for i in range(int(seen.get("menus", "0")))]

    def menus_open(self):
        return int(self.probe("menus", "300").get("menus", "0"))

    def wait_menus(self, count, what):
        menus = []

        def shown():
            menus[:] = self.open_menus()
            return len(menus) == count
        wait_for(f"{what}: {count} menus open", shown, timeout=5, step=0.1)
        return menus

    def close_menus(self, opener):
        """Escape from a submenu of the menu: the system menu takes one more, to leave the menu mode that
        would take the next click."""
        self.key(*["Escape"] * (3 if opener == "system menu" else 2))
        if self.menus_open():
            raise AssertionError(f"the {opener} stayed open after Escape")

    def our_items(self, menu, opener):
        """The items of the window's menu as drawn, the system's own left out."""
        items = self.menu_items(menu)
        if opener == "system menu":
            if len(items) <= len(interface.MENU):
                raise AssertionError(f"the system menu shows only {len(items)} items")
            return items[-len(interface.MENU):]
        if len(items) != len(interface.MENU):
            raise AssertionError(f"the popup shows {len(items)} items, expected {len(interface.MENU)}")
        return items

    def menu_items(self, menu):
        """The items of an open menu as drawn: (top, bottom, checked) in screen pixels, from the top. An item
        is a band of rows with text in it; its mnemonic's underline belongs to it, a separator is none.
        A check mark (or the glyph of a system item) is ink left of where the items' text starts; a menu
        whose items all have one cannot be read this way."""
        left, top, width, height = menu
        inset = 3   # the menu's frame
        pixels = self._region(self._root_shot(), left + inset, top + inset, width - 2 * inset, height - 2 * inset)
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
        if not items:
            raise AssertionError(f"no items in the menu at {menu}")
        # Where the text starts: the items without a mark there (a menu has one at least).
        text_left = max(band[2] for band in items)
        return [(top + inset + first, top + inset + last, ink_left < text_left - 6)
                for first, last, ink_left in items]

    def _region(self, shot, left, top, width, height):
        """The pixels of a rectangle of a screenshot, as rows of (r, g, b)."""
        raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-depth", "8",
                              "rgb:-"], check=True, capture_output=True, timeout=30).stdout
        return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                for y in range(height)]

    def icon_colours(self):
        """The big and the small icon as the desktop gets them, and the small one in the caption."""
        colours = {f"{w}x{h}": name for (w, h), name in self.window_icons().items()}
        colours["caption"] = self.caption_icon()
        return colours

    def send_every(self, function, state, count, interval):
        # The probe keeps the beat: a sender started under Wine per message would not.
        got = self.probe("send-every", function, state, count, int(interval * 1000))
        served = int(got.get("served", "0"))
        return Result(0 if served == count else 1, f"served {served}", str(got))

    # Where the window stands on the screen.
    def frame_geometry(self):
        s = self._state()
        return tuple(int(s[k]) for k in ("outer_left", "outer_top", "outer_width", "outer_height"))

    def caption_grip(self):
        """Into the caption that Wine draws itself (no window manager on this display)."""
        return CAPTION_GRIP

    # The icons, as the desktop gets them and as the caption shows the small one.
    def _x11_window(self):
        return self._state()["x11_window"]

    def window_icons(self):
        """{(width, height): "red", "green", "grey" or "other"} of each icon in _NET_WM_ICON."""
        return {size: net_wm_icon.colour_name(pixels)
                for size, pixels in net_wm_icon.icons(self._x11_window(), self.wine.env).items()}

    def caption_icon(self):
        """"red", "green", "grey" or "other": the small icon as Wine draws it at the left of the caption, a
        square as high as the caption inside the frame's border."""
        s = self._state()
        side = int(s["client_x"]) - int(s["outer_left"])
        caption = int(s["client_y"]) - int(s["outer_top"]) - side
        rows = self._region(self._root_shot(), int(s["outer_left"]) + side, int(s["outer_top"]) + side,
                            caption, caption)
        return net_wm_icon.colour_name([0xFF000000 | (r << 16) | (g << 8) | b for row in rows for r, g, b in row])

    # Gestures within a press.
    def key_while_pressed(self, *keys):
        """Keys while a mouse button is held. Not with --clearmodifiers as key() sends them: xdotool would
        let the button go before each key and press it again after, a click of its own."""
        for key in keys:
            xdotool("key", key)
            time.sleep(self.input.settle)


def _rect(text):
    return tuple(int(v) for v in text.split(","))


class Driver(interface.Driver):
    name = "windows"
    message_bits = 64
    window_range = (-2 ** 63, 2 ** 63 - 1)  # a handle is any pointer-sized value but 0
    no_such_window = "123456"
    port_map_in_store = False
    exclusive_ports = False  # Wine does not keep a COM port to one process (real Windows does)
    quiet = 0.4
    minute_ms = 1500  # a minute of the transmit time-out in the tests
    double_click_time = 0.6
    box_slack = (1, 1)  # the system centres the box itself, in whole pixels
    usage_requests = ("/?", "--help", "-h")
    answers_in = ("box", "box")

    def __init__(self, test):
        super().__init__(test)
        missing = [k for k in ("WINEPREFIX", "DISPLAY", "TAVILO_WINE_PORTS", "TAVILO_WINE_BIN", "TAVILO_BUILD_DIR",
                             "TAVILO_WINE_PROBE", "TAVILO_WINE_PARTS") if not os.environ.get(k)]
        if missing:
            raise RuntimeError(f"the Windows driver needs the Wine session of scripts/test-windows.sh ({missing})")
        self.folder = tempfile.mkdtemp(prefix="tavilo-wine-case.")
        test.addCleanup(shutil.rmtree, self.folder, True)
        self.wine = Wine(self.folder)
        self.input = Input(settle=0.3)
        self.build_dir = self.wine.build
        self.screenshots = os.path.join(self.wine.build, "e2e-screenshots")
        os.makedirs(self.screenshots, exist_ok=True)
        self.links = {name: os.path.join(os.environ["TAVILO_WINE_PORTS"], name.lower()) for name in PORT_NAMES}
        self.programs = []
        self.radio = self.new_radio()
        self.store = RegistryStore(self.wine)
        # Clean-ups run last first: the programs end, then the store is opened up and emptied.
        test.addCleanup(self._unmap)
        test.addCleanup(self.store.clear)
        test.addCleanup(self.store.allow)
        test.addCleanup(self._stop_all)
        self._unmap()
        self.store.clear()

    def _unmap(self):
        for link in self.links.values():
            _point(link, None)

    def _stop_all(self):
        for program in self.programs:
            program.stop()
        # Killing the `wine` loader can leave the Windows process running: close what is left.
        if self.wine.probe("state").get("found") == "1":
            self.wine.probe("close-all")
            time.sleep(1)

    def copies(self):
        return sum(1 for p in self.programs if p.alive())

    def device_name(self, port, radio):
        return port

    def new_radio(self):
        radio = Radio(quiet=self.quiet)
        self.test.addCleanup(radio.close)
        return radio

    def unpluggable(self, radio):
        return WinLine(radio)

    def map_ports(self, ports):
        """Points COM1 to COM4 at these radios or lines ({"COM1": radio, ...}); the others lead nowhere."""
        for name, link in self.links.items():
            port = ports.get(name)
            if isinstance(port, WinLine):
                port.bind(link)
            else:
                _point(link, port.path if port is not None else None)

    def start(self, stored=None, ports=None, shown=True, env=None):
        self.map_ports({"COM1": self.radio} if ports is None else ports)
        if stored is not None:
            self.store.write(stored)
        return self.launch(shown=shown, env=env)

    def launch(self, shown=True, env=None):
        program = WinProgram(self, env=env)
        self.programs.append(program)
        if self.copies() == 1:
            program.wait_found()
            program.hwnd = program._state()["hwnd"]
        else:
            # Its window is the one the probe does not know yet.
            known = {p.hwnd for p in self.programs if p is not program}
            def new_window():
                listed = self.wine.probe("windows").get("windows", "")
                return next((w for w in listed.split(",") if w and w not in known), None)
            program.hwnd = wait_for("the second copy's window", new_window, timeout=30, step=0.3)
        if shown:
            program.wait_shown()
        return program

    def start_second_copy(self, radio=None, shown=True):
        # The store is the user's, shared by both copies: the second one reads COM4, which leads to its radio.
        radio = radio or self.new_radio()
        _point(self.links["COM4"], radio.path)
        self.store.set("Com", "ComPort", "4")
        return self.launch(shown=shown), radio

    def sender(self, *args, stdin=None, timeout=60):
        return self.wine.run_with_files([self.wine.exe("tavilo-ptt-send.exe"), *args], stdin, timeout=timeout)

    def answer(self, *args):
        running = self.wine.run_with_files([self.wine.exe("tavilo-ptt.exe"), *args], background=True)
        try:
            seen = self.wine.probe("any-box", "15000", "dismiss")
            if seen.get("box") != "1":
                raise AssertionError(f"tavilo-ptt.exe {' '.join(args)}: no message box")
            if seen.get("dismissed") != "1":
                raise AssertionError(f"tavilo-ptt.exe {' '.join(args)}: OK did not close the box: {seen}")
            done = running.wait(timeout=30)
        finally:
            running.kill()
        return Answer(code=done.code, text=seen["text"].replace("\\n", "\n"), shown_in="box",
                      window=seen["main_exists"] == "1", title=seen["title"], buttons=int(seen["buttons"]),
                      icon=seen["icon"] == "1")

    def finish(self, program):
        program.stop()
        self.programs.remove(program)
        self.radio.drain(quiet=0.3)

    def work_area(self):
        return _rect(self.wine.probe("work-area")["work.rect"])
