"""The one interface the behaviour cases drive a program through; tests/e2e/linux/driver.py (the Linux
program under Xvfb with openbox) and tests/e2e/windows/driver.py (the Windows program under Wine)
implement it. The script that prepares a platform names its driver in TAVILO_E2E_DRIVER."""
import dataclasses
import importlib
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
import net_wm_icon  # noqa: E402
import rigctl_tools  # noqa: E402

DRIVERS = ("linux", "windows")


def resident_kib(pid):
    """VmRSS of a process, in KiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError(f"process {pid} tells no resident memory")


class NotReadable(Exception):
    """What a driver cannot read from outside its program; the reason says where it is checked instead."""


def wait_for(what, predicate, timeout=5.0, step=0.02):
    """Polls until predicate() gives something true and returns it; fails with `what` after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


@dataclasses.dataclass
class Result:
    """A sender's run: exit code, standard output and standard error, line ends as plain newlines."""
    code: int
    out: str
    err: str



def sender_lines(pairs):
    """(function, state) pairs as the sender reads them from its standard input: a pair a line."""
    return "".join(f"{f} {s}\n" for f, s in pairs)


class RunWithFiles:
    """A process whose standard streams are files in `folder`: its input written whole before it starts,
    its output read once it has ended, so a long run never stalls on a full pipe."""

    def __init__(self, command, stdin_text, folder, env=None):
        self._paths = [os.path.join(folder, f"run-{time.monotonic_ns()}.{n}") for n in ("in", "out", "err")]
        with open(self._paths[0], "w") as f:
            f.write(stdin_text or "")
        with open(self._paths[0]) as given, open(self._paths[1], "w") as out, open(self._paths[2], "w") as err:
            self.process = subprocess.Popen(command, stdin=given, stdout=out, stderr=err, env=env)

    def wait(self, timeout=180):
        """The Result, once the process has ended."""
        code = self.process.wait(timeout=timeout)
        texts = []
        for path in self._paths[1:]:
            with open(path, errors="replace") as f:
                texts.append(f.read())
        return Result(code, *texts)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)

@dataclasses.dataclass
class WindowState:
    """The main window as the desktop sees it; pixels, positions on the screen."""
    window: int          # the window's id: an X11 window or a Windows handle
    shown: bool          # mapped (normal or minimized), as opposed to created and not shown yet
    minimized: bool
    on_top: bool
    x: int               # the client area's upper-left corner
    y: int
    client_width: int
    client_height: int
    frame_left: int      # the frame's width on either side of the client area
    frame_right: int
    minimize_box: bool   # what the frame offers: minimize, maximize, resizing, a taskbar entry
    maximize_box: bool
    resizable: bool
    taskbar: bool
    dpi: int

    @property
    def frame(self):
        return self.frame_left + self.frame_right


@dataclasses.dataclass
class Box:
    """A message box of the program's. What a driver cannot read is None."""
    handle: object
    text: str = None       # the text the box was found by
    title: str = None
    buttons: int = None
    icon: bool = None
    main_shown: bool = None  # whether the main window was shown while the box was up
    geometry: tuple = None   # (x, y, width, height) of its client area on the screen
    frame: tuple = None      # (x, y, width, height) of the box with its frame, on the screen
    main_frame: tuple = None  # the main window's frame as the box came, shown or not yet
    owned: bool = None       # the box belongs to the main window (its owner, or transient for it)


@dataclasses.dataclass
class Answer:
    """What the program did with a command line that does not start it: its exit code, the text it gave and
    where ("stdout", "stderr" or "box", a message box), the box's title, buttons and icon where it was one,
    and whether the program's main window came up meanwhile."""
    code: int
    text: str
    shown_in: str
    window: bool
    title: str = None
    buttons: int = None
    icon: bool = None


class Store:
    """The program's settings store (Linux: $XDG_CONFIG_HOME/VELM.ini; Windows: HKCU\\Software\\VELM), as
    sections and keys of plain text values."""

    def write(self, values):
        """Replaces the stored values with {(section, key): value}."""
        raise NotImplementedError

    def set(self, section, key, value):
        raise NotImplementedError

    def read(self, section, key):
        """The value as the program would read it, or None when there is none."""
        raise NotImplementedError

    def section(self, section):
        """{key: value} of one section, or None when there is no such section."""
        raise NotImplementedError

    def snapshot(self):
        """All that is stored, in a form that compares equal as long as nothing was changed."""
        raise NotImplementedError

    def refuse_writes(self):
        """From here on the store can be read and not written (by the next program started)."""
        raise NotImplementedError

    def refuse_reads(self):
        """From here on the store can be written and not read (by the next program started)."""
        raise NotImplementedError

    def allow(self):
        """Undoes refuse_writes() and refuse_reads(), for reading what the program left."""
        raise NotImplementedError


class Program:
    """One running copy of the program. Points are client pixels (x, y); a box in twips stands for its centre."""

    def alive(self):
        raise NotImplementedError

    def state(self):
        """The window's WindowState."""
        raise NotImplementedError

    def wait_shown(self, timeout=30.0):
        raise NotImplementedError

    def controls(self):
        """{"Command1.text": ..., "Check1.check": ..., "focus": name, ...} as strings; NotReadable where
        the driver cannot see the controls."""
        raise NotImplementedError

    def tooltip(self, point):
        """The text of the tooltip that shows when the pointer rests on this point; NotReadable where the
        driver cannot read it."""
        raise NotImplementedError

    def icon_colour(self):
        """(r, g, b) of the centre of the window's icon, as the taskbar shows it."""
        raise NotImplementedError

    def resident_kib(self):
        """The program's resident memory, in KiB, as the kernel counts it."""
        raise NotImplementedError

    def icon_marked(self):
        """Whether the window's icon carries the amber mark of a radio that disagrees with the lamp or does
        not answer ("Confirm with the radio")."""
        raise NotImplementedError

    def pixel(self, x, y):
        """(r, g, b) of the client area at this point."""
        raise NotImplementedError

    def lamp(self):
        raise NotImplementedError

    def screenshot(self, name):
        """Keeps a picture of the window under this name in the build tree."""
        raise NotImplementedError

    # Input, as a user gives it.
    def click(self, target, repeat=1, button=1):
        raise NotImplementedError

    def hover(self, target):
        raise NotImplementedError

    def press(self, target, button=1):
        raise NotImplementedError

    def release(self, button=1):
        raise NotImplementedError

    def key(self, *keys):
        raise NotImplementedError

    def type(self, text):
        raise NotImplementedError

    def activate(self):
        raise NotImplementedError

    def restore(self):
        """Restores the minimized window, as a click on its taskbar entry does."""
        raise NotImplementedError

    # The host.
    def send(self, function, state):
        """One host message to this window, by the sender; a Result."""
        raise NotImplementedError

    def send_many(self, pairs, timeout=180):
        """All (function, state) pairs back to back, in order, by one sender process; a Result."""
        raise NotImplementedError

    def send_in_background(self, pairs):
        """As send_many, without waiting: returns something whose wait() gives the Result."""
        raise NotImplementedError

    # Message boxes.
    def boxes(self):
        """The message boxes open now."""
        raise NotImplementedError

    def wait_box(self, text, timeout=10.0):
        """The message box saying `text` (a driver that cannot read a box's text takes any box)."""
        raise NotImplementedError

    def dismiss(self, box):
        """Closes the box with OK, as a user does."""
        raise NotImplementedError

    def answer(self, box, button):
        """Closes a question's box as a user does: "Yes" or "No" with that button, "Enter" with the key,
        which takes the box's default button."""
        raise NotImplementedError

    # The end.
    def close(self):
        """Closes the window as a user does (the close button, Alt+F4)."""
        raise NotImplementedError

    def wait_ended(self, timeout=15.0):
        """Waits for the program to end; its exit code."""
        raise NotImplementedError

    def stop(self):
        """Ends it whatever state it is in, at the end of a test."""
        raise NotImplementedError

    # Where the window stands on the screen.
    def frame_geometry(self):
        """(x, y, width, height) of the window with its frame, on the screen."""
        raise NotImplementedError

    def caption_grip(self):
        """How far below the frame's top edge the pointer takes the window by its caption."""
        raise NotImplementedError

    def drag_to(self, x, y):
        """Moves the window, its frame's upper-left corner to this point, as a user does: a drag of the caption
        with the pointer, in steps, as a hand moves it. The frame_geometry() it then has (the case checks
        that it went there)."""
        left, top, width, _ = self.frame_geometry()
        self.input.drag((left + width // 2, top + self.caption_grip()), (x - left, y - top))

        def framed_there():
            frame = self.frame_geometry()
            return frame if frame[:2] == (x, y) else None
        try:
            return wait_for(f"the window's frame at {(x, y)}", framed_there, timeout=3.0, step=0.2)
        except AssertionError:
            return self.frame_geometry()

    # The window's menu: a right-click's popup on both programs, the system menu too on Windows.
    def choose_in_menu(self, *path, opener="popup"):
        """Opens the menu and chooses the item these names lead to ("Transmit time-out", "10 minutes"),
        as a user does with the keyboard; the time.monotonic() just before the gesture that chose it."""
        raise NotImplementedError

    def menu_checks(self, opener="popup"):
        """{item: checked} of the menu's items, "Transmit time-out" giving the names of its checked
        items; NotReadable where the driver cannot see the menu."""
        raise NotImplementedError

    def pids(self):
        """The processes of this copy of the program: whatever holds its sockets and files."""
        return rigctl_tools.descendants(self.process.pid)

    def problem_lines(self):
        """What the program said of its problems beside the tooltip (the Linux program: standard error);
        NotReadable where it says nothing there."""
        raise NotImplementedError

    def icon_colours(self):
        """{which icon: "red", "green", "grey" or "other"} of every icon of the window the desktop shows."""
        r, g, b = self.icon_colour()
        return {"icon": net_wm_icon.colour_name([0xFF000000 | (r << 16) | (g << 8) | b])}

    def send_every(self, function, state, count, interval):
        """`count` host messages, one every `interval` seconds, as a host that keeps asking; a Result."""
        raise NotImplementedError


# The window's menu, in the order both programs show it, and its time-out submenu.
MENU = ("Transmit time-out", "DTR high", "RTS high", "Test the radio", "Confirm with the radio",
        "Share the radio on port 4532", "About")
TIMEOUT_MENU = ("Off", "1 minute", "2 minutes", "3 minutes", "5 minutes", "10 minutes")


def menu_position(path):
    """(index in MENU, index in TIMEOUT_MENU or None) of the item a path of names leads to."""
    if path[0] == MENU[0] and len(path) == 2:
        return 0, TIMEOUT_MENU.index(path[1])
    if len(path) != 1 or path[0] == MENU[0]:
        raise ValueError(f"no menu item at {path}")
    return MENU.index(path[0]), None


class DelegatedInput:
    """The input methods of a Program whose input goes through XTest on the test's display: each passes on
    to self.input (x11_input.Input), at the screen point self._screen(target) makes of a client point or box.
    A Program sets TYPE_DELAY_MS, the pause between typed characters that its program keeps up with."""
    TYPE_DELAY_MS = None

    def click(self, target, repeat=1, button=1):
        self.input.click(*self._screen(target), repeat=repeat, button=button)

    def hover(self, target):
        self.input.move(*self._screen(target))

    def press(self, target, button=1):
        self.input.move(*self._screen(target))
        self.input.press(button)

    def release(self, button=1):
        self.input.release(button)

    def key(self, *keys):
        self.input.key(*keys)

    def type(self, text):
        self.input.type(text, delay_ms=self.TYPE_DELAY_MS)


class Driver:
    """One test's platform: radios, the store, the sender, and the programs it started. Everything it made
    is undone by the test's clean-ups."""
    name = None
    message_bits = None        # the width of the host message's FUNCTION and STATE
    window_range = None        # (lowest, highest) window id the sender takes
    no_such_window = None      # a window id that names no window
    port_map_in_store = None   # whether COM1 to COM4 are mapped to devices in the store itself
    exclusive_ports = None     # whether a port held by one program fails to open for another
    quiet = None               # seconds of silence after which the line has nothing more to come
    double_click_time = None   # two clicks closer than this are one double-click
    minute_ms = None           # a minute of the transmit time-out in the tests: room for a request to go out
    box_slack = None           # (x, y) pixels a message box may stand off the place centring gives it
    box_title_room = None      # the width a message box needs for its title beside its frame's buttons;
                               # None where the system sizes the box and its caption itself
    usage_requests = None      # the arguments that each ask the program for its usage
    answers_in = None          # where the program answers --help and where it refuses an argument:
                               # ("stdout", "stderr"), or ("box", "box") for a program with no console

    def __init__(self, test):
        self.test = test
        self.radio = None   # the radio on COM1 unless a case maps the ports otherwise
        self.store = None   # the program's Store

    def new_radio(self):
        """Another radio, closed at the end of the test."""
        raise NotImplementedError

    def device_name(self, port, radio):
        """What the program calls the device of this port when it leads to this radio: the path the port
        map gives (Linux), or the port's own name (Windows)."""
        raise NotImplementedError

    def unpluggable(self, radio):
        """A device name for this radio that can be pulled out and plugged in again, as a USB adapter's;
        for the port map in start()."""
        raise NotImplementedError

    def start(self, stored=None, ports=None, shown=True, env=None):
        """Starts a copy of the program. `stored`: {(section, key): value} to store first (None: the store
        as it is; at the start of a test it is empty); `ports`: {"COM1": radio or line, ...}, the ports
        that lead to a device (the others lead nowhere), by default COM1 to self.radio; `shown`: wait for
        the window to be shown, not only created."""
        raise NotImplementedError

    def start_second_copy(self, radio=None, shown=True):
        """Another copy of the program, with a radio of its own (or on this one's port); (Program, Radio)."""
        raise NotImplementedError

    def sender(self, *args, stdin=None, timeout=60):
        """The host's sender tool with these arguments; a Result."""
        raise NotImplementedError

    def sender_lines(self, text, *args, timeout=120):
        """The sender with --stdin and this text as its input; a Result."""
        return self.sender("--stdin", *args, stdin=text, timeout=timeout)

    def finish(self, program):
        """Ends one program of a test that starts several; what it sent on closing is not the next one's."""
        raise NotImplementedError

    def answer(self, *args):
        """Runs the program with arguments that ask it for its usage or version, or that it does not take;
        the Answer, once it has ended (a box it shows is read, then closed with OK)."""
        raise NotImplementedError

    def work_area(self):
        """(x, y, width, height) of the screen that windows may take: the screen less what a panel keeps."""
        raise NotImplementedError


def current(test):
    """The driver the environment names, for one test."""
    name = os.environ.get("TAVILO_E2E_DRIVER", "")
    if name not in DRIVERS:
        raise RuntimeError(f"TAVILO_E2E_DRIVER must name a driver ({', '.join(DRIVERS)}), not {name!r}")
    return importlib.import_module(f"{name}.driver").Driver(test)
