"""The Linux program's driver: the real binary on the Xvfb display in $DISPLAY (with openbox, from
scripts/test-linux.sh), a private $XDG_CONFIG_HOME with VELM.ini as the store and its [Ports] as the port
map, the sender tool as the host, X11 properties and screenshots as the window's state, XTest input."""
import configparser
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import driver as interface
import net_wm_icon
from driver import Answer, Box, NotReadable, Result, WindowState, sender_lines, wait_for
from radio import Radio
from window_layout import SHAPE1, centre
from x11_input import Input
from linux.x11_tools import RawClientMessages

PROGRAM = os.environ.get("TAVILO_PTT", "tavilo-ptt")
SENDER = os.environ.get("TAVILO_PTT_SEND", "tavilo-ptt-send")
RADIO_SIM = os.environ.get("TAVILO_RADIO_SIM", "tavilo-radio-sim")
BUILD_DIR = os.environ.get("TAVILO_BUILD_DIR", "")
CAPTION = "TAVILO Kenwood PTT"
BOX_TITLE = CAPTION  # the program's message boxes are titled with the window's caption
NOBODY = 65534
QUIET = 0.3
PORT_NAMES = ("COM1", "COM2", "COM3", "COM4")
# Where a port that leads to no radio is mapped: a COM port left out of the map would lead to this
# machine's /dev/ttyS<n>, a real serial port, maybe with a radio on it.
NOWHERE = "/nonexistent/tty"

CONTROLS_IN_PROCESS = ("the Linux driver cannot see Qt's widgets from outside the program; "
                       "tests/linux/window_test.cpp checks them in process")


def run(*args, timeout=10, check=True):
    out = subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=timeout)
    if check and out.returncode != 0:
        raise AssertionError(f"{args} failed ({out.returncode}): {out.stderr.strip()}")
    return out


def xprop(window, *props):
    return run("xprop", "-id", window, *props, check=False).stdout


def windows_titled(title=CAPTION):
    out = run("xdotool", "search", "--name", f"^{re.escape(title)}$", check=False).stdout
    return [int(w) for w in out.split()]


def window_name(window):
    """The window's _NET_WM_NAME, as the window manager shows it in the title bar."""
    m = re.search(r'= "(.*)"$', xprop(window, "_NET_WM_NAME").strip())
    return m.group(1) if m else None


def is_transient(window):
    return "window id #" in xprop(window, "WM_TRANSIENT_FOR")


def pid_of(window):
    m = re.search(r"= (\d+)", xprop(window, "_NET_WM_PID"))
    return int(m.group(1)) if m else None


def client_geometry(window):
    """(x, y, width, height) of a window's client area on the screen (xdotool's includes the frame)."""
    out = run("xwininfo", "-id", window).stdout
    get = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")


def frame_extents(window):
    """(left, right, top, bottom) of the frame the window manager puts round a window; none before it has one."""
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", xprop(window, "_NET_FRAME_EXTENTS"))
    return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)


def frame_geometry(window):
    """(x, y, width, height) of a window with its frame, on the screen."""
    x, y, width, height = client_geometry(window)
    left, right, top, bottom = frame_extents(window)
    return x - left, y - top, width + left + right, height + top + bottom


def transient_for(window):
    m = re.search(r"window id # (0x[0-9a-f]+)", xprop(window, "WM_TRANSIENT_FOR"))
    return int(m.group(1), 16) if m else None


def lock_files(radio):
    """UUCP lock files that QSerialPort takes for this line, wherever it puts them."""
    name = "LCK.." + radio.path[len("/dev/"):].replace("/", "_")
    dirs = ("/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp")
    return [os.path.join(d, name) for d in dirs if os.path.exists(os.path.join(d, name))]


def clear_stale_locks(radio):
    # Pseudo-terminal numbers are reused; a lock left by a killed process of another user (root's,
    # say) could not be broken by an unprivileged program.
    for lock in lock_files(radio):
        try:
            with open(lock) as f:
                pid = int(f.readline().strip() or 0)
            os.kill(pid, 0)
        except (ValueError, ProcessLookupError):
            os.remove(lock)
        except OSError:
            pass


class Line:
    """A device name that links to a radio's line, as /dev/serial/by-id/ names a USB adapter."""

    def __init__(self, home, radio, name):
        self.path = os.path.join(home, name)
        self.radio = radio
        os.symlink(radio.path, self.path)

    def pull(self):
        """The adapter is pulled out: the radio's end closes and the device node goes."""
        self.radio.close()
        os.remove(self.path)

    def plug(self, radio):
        """An adapter is plugged in again, behind the same name."""
        self.radio = radio
        os.symlink(radio.path, self.path)


def quoted(value):
    # A value that would lose its outer spaces, or be cut at a ';', is stored in quotes, as QSettings does.
    if value != value.strip() or ";" in value or value[:1] == '"':
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    return value


class ConfigStore(interface.Store):
    """A private $XDG_CONFIG_HOME with VELM.ini: [Com] and [Win] hold the program's values, [Ports] the
    port map the driver writes."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="tavilo-e2e-")
        os.chmod(self.home, 0o777)
        self.config_home = self.home  # the program's $XDG_CONFIG_HOME
        self.path = os.path.join(self.home, "VELM.ini")
        self.ports = {}
        self.values = {}
        self.unprivileged = False  # root reads and writes any file: a refusing store needs another user
        self._modes = None

    def keep_in(self, folder):
        """The settings file in another folder (a disk of its own, say) from now on; the logs stay in home."""
        self.config_home = folder
        self.path = os.path.join(folder, "VELM.ini")

    def remove(self):
        self.allow()
        shutil.rmtree(self.home, ignore_errors=True)

    def write_text(self, text):
        with open(self.path, "w") as f:
            f.write(text)
        os.chmod(self.path, 0o666)

    def _write(self):
        if self._modes is not None:
            raise AssertionError("the store refuses writes and reads: it cannot be set up now")
        text = "[Ports]\n" + "".join(f"{k}={v}\n" for k, v in self.ports.items())
        for section in ("Com", "Win", "Net"):
            entries = {k: v for (s, k), v in self.values.items() if s == section}
            if entries:
                text += f"[{section}]\n" + "".join(f"{k}={quoted(v)}\n" for k, v in entries.items())
        self.write_text(text)

    def write(self, values):
        self.values = dict(values)
        self._write()

    def set(self, section, key, value):
        self.values = {k: v for k, v in self._parsed().items() if k[0] != "Ports"}
        self.values[(section, key)] = value
        self._write()

    def map_ports(self, ports):
        """The [Ports] section: {"COM1": path}; the program's own values stay as they are."""
        if ports == self.ports and os.path.exists(self.path):
            return
        self.values = {k: v for k, v in self._parsed().items() if k[0] != "Ports"}
        self.ports = dict(ports)
        self._write()

    def _parsed(self):
        """{(section, key): value} as the program reads them: a quoted string without its quotes."""
        if not os.path.isfile(self.path):
            return {}
        parser = configparser.ConfigParser(interpolation=None, strict=False)
        parser.optionxform = str
        parser.read(self.path)
        result = {}
        for section in parser.sections():
            for key, value in parser.items(section):
                if len(value) >= 2 and value[0] == value[-1] == '"':
                    value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
                result[(section, key)] = value
        return result

    def read(self, section, key):
        return self._parsed().get((section, key))

    def section(self, section):
        entries = {k: v for (s, k), v in self._parsed().items() if s == section}
        return entries or None

    def snapshot(self):
        if not os.path.lexists(self.path):
            return None
        st = os.lstat(self.path)
        with open(self.path, "rb") as f:
            return st.st_mtime_ns, st.st_size, f.read()

    def refuse_writes(self):
        self._refuse(0o444, 0o555)

    def refuse_reads(self):
        self._refuse(0o000, 0o777)

    def _refuse(self, file_mode, dir_mode):
        if not os.path.exists(self.path):
            self._write()
        os.chmod(self.path, file_mode)
        os.chmod(self.home, dir_mode)
        self._modes = (file_mode, dir_mode)
        self.unprivileged = True

    def refusing(self):
        return self._modes is not None

    def allow(self):
        if self._modes is not None:
            os.chmod(self.home, 0o777)
            if os.path.exists(self.path):
                os.chmod(self.path, 0o666)
            self._modes = None


class App(interface.DelegatedInput, interface.Program):
    """The real program, started on the test display with its own settings directory."""
    TYPE_DELAY_MS = 20

    def __init__(self, driver, store, unprivileged=False, env=None):
        self.driver = driver
        self.store = store
        self.log = open(os.path.join(store.home, f"program-{time.monotonic_ns()}.log"), "w+")
        env = dict(os.environ, XDG_CONFIG_HOME=store.config_home, QT_QPA_PLATFORM="xcb", **(env or {}))
        env.pop("SESSION_MANAGER", None)
        command = [PROGRAM]
        self._copies = None
        if unprivileged:
            # That user may not reach the build tree (a checkout under /root), so it runs copies.
            self._copies = tempfile.mkdtemp(prefix="tavilo-e2e-bin-")
            os.chmod(self._copies, 0o755)
            command = [shutil.copy2(PROGRAM, self._copies)]
            options = env.get("LSAN_OPTIONS", "")
            m = re.search(r"suppressions=([^:]+)", options)
            if m:
                copy = shutil.copy2(m.group(1), self._copies)
                env["LSAN_OPTIONS"] = options.replace(m.group(0), "suppressions=" + copy)
            command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
            env["HOME"] = store.home
            env["XDG_RUNTIME_DIR"] = store.home
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self._window = None
        self.input = driver.input

    # The process.
    def alive(self):
        return self.process.poll() is None

    def signal(self, number):
        os.kill(self.process.pid, number)

    def problem_lines(self):
        return self.output()

    def output(self):
        """What the program wrote on standard output and standard error."""
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=5)
        if not self.log.closed:
            # Shown by ctest when a test fails: sanitizer reports, Qt warnings.
            text = "\n".join(line for line in self.output().splitlines() if "XDG_RUNTIME_DIR" not in line)
            if text.strip():
                print(f"--- program output (pid {self.process.pid}):\n{text}", file=sys.stderr)
            self.log.close()
        if self._copies:
            shutil.rmtree(self._copies, ignore_errors=True)
            self._copies = None

    def wait_ended(self, timeout=15.0):
        wait_for("the program to end", lambda: not self.alive(), timeout)
        return self.process.returncode

    # The window.
    def _own(self, title, transient):
        return [w for w in windows_titled(title) if pid_of(w) == self.process.pid and is_transient(w) == transient]

    def window(self, timeout=30.0):
        """The main window's X11 id; it exists before it is shown. A start under a loaded machine (the
        sanitizer build, many sessions side by side) may take seconds; a program that ended says why."""
        if self._window is None:
            def found():
                if not self.alive():
                    raise AssertionError(f"the program ended before its window appeared:\n{self.output()}")
                return (self._own(CAPTION, False) or [None])[0]
            self._window = wait_for("the program's window", found, timeout)
        return self._window

    def wm_state(self):
        m = re.search(r"window state: (\w+)", xprop(self.window(), "WM_STATE"))
        return m.group(1) if m else None

    def map_state(self):
        m = re.search(r"Map State:\s+(\w+)", run("xwininfo", "-id", self.window()).stdout)
        return m.group(1) if m else None

    def net_wm_state(self):
        return xprop(self.window(), "_NET_WM_STATE")

    def frame_extents(self):
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", xprop(self.window(), "_NET_FRAME_EXTENTS"))
        return tuple(int(v) for v in m.groups()) if m else None

    def geometry(self):
        return client_geometry(self.window())

    def wait_shown(self, timeout=10.0):
        wait_for("the window to be managed", lambda: self.wm_state() in ("Normal", "Iconic"), timeout)

    def state(self):
        window = self.window()
        # Looked up afresh, not the id start-up found: a window the program made anew under another id
        # (which the host's messages would no longer reach) shows as a change.
        found = self._own(CAPTION, False)
        wm_state = self.wm_state()
        net = self.net_wm_state()
        allowed = xprop(window, "_NET_WM_ALLOWED_ACTIONS")
        x, y, width, height = self.geometry()
        left, right, _, _ = self.frame_extents() or (0, 0, 0, 0)
        dpi = re.search(r"resolution:\s+(\d+)x", run("xdpyinfo").stdout)
        return WindowState(
            window=found[0] if len(found) == 1 else None, shown=wm_state in ("Normal", "Iconic"),
            minimized=wm_state == "Iconic" and "_NET_WM_STATE_HIDDEN" in net,
            on_top="_NET_WM_STATE_ABOVE" in net, x=x, y=y, client_width=width, client_height=height,
            frame_left=left, frame_right=right, minimize_box="_NET_WM_ACTION_MINIMIZE" in allowed,
            maximize_box="_NET_WM_ACTION_MAXIMIZE_HORZ" in allowed, resizable="_NET_WM_ACTION_RESIZE" in allowed,
            taskbar="_NET_WM_STATE_SKIP_TASKBAR" not in net, dpi=int(dpi.group(1)) if dpi else 0)

    def controls(self):
        raise NotReadable(CONTROLS_IN_PROCESS)

    def tooltip(self, point):
        raise NotReadable("Qt draws a tooltip's text in a window that names nothing; "
                          "tests/linux/window_test.cpp checks the tooltips in process")

    def icon_colour(self):
        """The centre pixel of the window's largest icon in _NET_WM_ICON."""
        return net_wm_icon.centre_colour(self.window())

    def icon_marked(self):
        return net_wm_icon.marked(net_wm_icon.icons(self.window()))

    def resident_kib(self):
        return interface.resident_kib(self.process.pid)

    def pixel(self, x, y):
        shot = os.path.join(self.store.home, "window.png")
        run("import", "-window", self.window(), shot)
        out = run("convert", shot, "-crop", f"1x1+{x}+{y}", "txt:-").stdout
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1])
        return tuple(int(v) for v in m.groups())

    def lamp(self):
        return self.pixel(*centre(SHAPE1))

    def screenshot(self, name):
        run("import", "-window", self.window(), os.path.join(self.driver.screenshots, name + ".png"))

    # Input.
    def _screen(self, target):
        x, y = centre(target) if len(target) == 4 else target
        left, top, _, _ = self.geometry()
        return left + x, top + y

    def activate(self):
        run("xdotool", "windowactivate", "--sync", self.window(), check=False)
        time.sleep(0.1)

    def restore(self):
        self.activate()

    # The host.
    def send(self, function, state):
        out = run(SENDER, "--window", self.window(), function, state, check=False)
        return Result(out.returncode, out.stdout, out.stderr)

    def send_many(self, pairs, timeout=180):
        return self.driver.sender("--window", self.window(), "--stdin", stdin=sender_lines(pairs), timeout=timeout)

    def send_in_background(self, pairs):
        return interface.RunWithFiles([SENDER, "--window", str(self.window()), "--stdin"], sender_lines(pairs),
                                      self.store.home)

    # Message boxes: transient windows titled as the program's boxes; their text is drawn, not named, so a
    # box is found by its title.
    def _box(self, window):
        shown = self.wm_state() in ("Normal", "Iconic")
        # Before the main window is managed it has no frame on the screen: where it will stand is openbox's
        # to choose when it comes.
        return Box(handle=window, title=window_name(window), main_shown=shown, geometry=client_geometry(window), frame=frame_geometry(window),
                   main_frame=self.frame_geometry() if shown else None, owned=transient_for(window) == self.window())

    def boxes(self):
        return [self._box(w) for w in self._own(BOX_TITLE, True)]

    def wait_box(self, text, timeout=10.0):
        window = wait_for(f"a message box ({text})", lambda: (self._own(BOX_TITLE, True) or [None])[0], timeout)
        return self._box(window)

    def dismiss(self, box):
        def pressed():
            # XTest, to the active window: the box must have the focus, as for a user.
            run("xdotool", "windowactivate", "--sync", box.handle, check=False)
            run("xdotool", "key", "--clearmodifiers", "Return", check=False)
            time.sleep(0.1)
            return box.handle not in self._own(BOX_TITLE, True)
        wait_for("the message box to close", pressed, timeout=5.0, step=0.1)

    def answer(self, box, button):
        # The buttons' access keys (&Yes, &No), or Return, to the box with the focus, as for a user.
        key = {"Yes": "alt+y", "No": "alt+n", "Enter": "Return"}[button]

        def pressed():
            run("xdotool", "windowactivate", "--sync", box.handle, check=False)
            run("xdotool", "key", "--clearmodifiers", key, check=False)
            time.sleep(0.1)
            return box.handle not in self._own(BOX_TITLE, True)
        wait_for(f"the question to close with {button}", pressed, timeout=5.0, step=0.1)

    # The end.
    def close(self):
        messages = RawClientMessages()
        try:
            messages.ask_to_close(self.window())
        finally:
            messages.close()

    # The window's menu: a QMenu on a right-click on the lamp.
    def choose_in_menu(self, *path, opener="popup"):
        if opener != "popup":
            raise ValueError(f"the Linux program has no {opener}, only the right-click menu")
        item, choice = interface.menu_position(path)
        # The menu opens with nothing highlighted: Down takes its first item. The time-out submenu
        # opens on Return with its first item, "Off", highlighted.
        keys = ["Down"] * (item + 1)
        if choice is not None:
            keys += ["Return"] + ["Down"] * choice
        self.activate()
        self.click(SHAPE1, button=3)
        time.sleep(0.4)
        self.key(*keys)
        chosen_at = time.monotonic()
        self.key("Return")
        return chosen_at

    def menu_checks(self, opener="popup"):
        raise NotReadable("Qt draws the menu's check marks in a popup that names nothing; "
                          "tests/linux/window_test.cpp checks them in process")

    def send_every(self, function, state, count, interval):
        # One sender per message, each started on its own beat: the sender is quick natively.
        start = time.monotonic()
        result = None
        for n in range(count):
            time.sleep(max(0.0, start + n * interval - time.monotonic()))
            result = self.send(function, state)
            if result.code != 0:
                break
        return result

    # Where the window stands on the screen.
    def frame_geometry(self):
        return frame_geometry(self.window())

    def caption_grip(self):
        """The middle of openbox's title bar."""
        return frame_extents(self.window())[2] // 2


class Driver(interface.Driver):
    name = "linux"
    message_bits = 32
    window_range = (1, 2 ** 32 - 1)  # an X11 window id is a 32-bit XID
    no_such_window = "0x7ffffff0"
    port_map_in_store = True
    exclusive_ports = True
    quiet = QUIET
    minute_ms = 400  # a minute of the transmit time-out in the tests
    double_click_time = 0.4  # Qt's default
    # The program places the box before openbox frames it, by the box's size without the frame: it comes
    # to stand up to a title bar's height above the centre.
    box_slack = (1, 1)  # the box placed by the frame openbox then draws, in whole pixels
    usage_requests = ("--help", "-h")
    answers_in = ("stdout", "stderr")
    box_title_room = 200  # openbox's title bar: the title beside the close button, not cut short

    def __init__(self, test):
        super().__init__(test)
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("no DISPLAY: the Linux driver needs Xvfb with openbox (scripts/test-linux.sh)")
        self.input = Input(settle=0.03)
        self.build_dir = BUILD_DIR
        self.screenshots = os.path.join(BUILD_DIR or tempfile.gettempdir(), "e2e-screenshots")
        os.makedirs(self.screenshots, exist_ok=True)
        self.apps = []
        self.radio = self.new_radio()
        self.store = ConfigStore()
        self.store.ports = self.port_map({"COM1": self.radio})  # until a case maps the ports otherwise
        test.addCleanup(self.store.remove)
        test.addCleanup(lambda: [a.stop() for a in self.apps])

    def device_name(self, port, radio):
        return radio.path

    def new_radio(self):
        radio = Radio(quiet=self.quiet)
        clear_stale_locks(radio)
        self.test.addCleanup(radio.close)
        return radio

    def unpluggable(self, radio):
        return Line(self.store.home, radio, f"radio-line-{len(os.listdir(self.store.home))}")

    def device(self, port):
        """What the port map names for a radio, a line or a missing device."""
        if port is None:
            return NOWHERE
        return port if isinstance(port, str) else port.path

    def port_map(self, ports):
        """[Ports] for {"COM1": radio or line or path, ...}: every port of the list, the others to nowhere."""
        mapped = {name: self.device(ports.get(name)) for name in PORT_NAMES}
        mapped.update({name: self.device(port) for name, port in ports.items()})
        return mapped

    def start(self, stored=None, ports=None, shown=True, env=None):
        mapped = self.port_map({"COM1": self.radio} if ports is None else ports)
        if stored is not None:
            self.store.ports = mapped
            self.store.write(stored)
        elif not self.store.refusing():
            self.store.map_ports(mapped)
        return self.launch(shown=shown, env=env)

    def launch(self, shown=True, env=None, store=None):
        """Starts the program on the store as it is, whatever is in the settings file's place."""
        store = store or self.store
        app = App(self, store, unprivileged=store.unprivileged, env=env)
        self.apps.append(app)
        app.window()
        if shown:
            app.wait_shown()
        return app

    def start_second_copy(self, radio=None, shown=True):
        radio = radio or self.new_radio()
        store = ConfigStore()
        self.test.addCleanup(store.remove)
        store.ports = self.port_map({"COM1": radio})
        store.write({})
        return self.launch(store=store, shown=shown), radio

    def sender(self, *args, stdin=None, timeout=60):
        given = {"input": stdin} if stdin is not None else {"stdin": subprocess.DEVNULL}
        out = subprocess.run([SENDER, *map(str, args)], capture_output=True, text=True, timeout=timeout, **given)
        return Result(out.returncode, out.stdout, out.stderr)

    def environment(self, **changes):
        """The environment of a program started outside App: the case's own settings folder, its port map
        written, as XDG_CONFIG_HOME and HOME, never the caller's ~/.config/VELM.ini and its ports; then
        CHANGES (a value of None leaves that variable out)."""
        self.store.map_ports(self.store.ports)
        env = dict(os.environ, XDG_CONFIG_HOME=self.store.config_home, HOME=self.store.home)
        for name, value in changes.items():
            env.pop(name, None)
            if value is not None:
                env[name] = value
        return env

    def answer(self, *args):
        # Without a display: a program that tried to open its window would fail, so an answer with exit
        # code 0 or 2 shows that it opened none.
        env = self.environment(DISPLAY=None)
        done = subprocess.run([PROGRAM, *map(str, args)], env=env, capture_output=True, text=True, timeout=30)
        if done.stdout and done.stderr:
            raise AssertionError(f"{args}: output on both streams: {done.stdout!r} {done.stderr!r}")
        return Answer(code=done.returncode, text=done.stdout or done.stderr, window=False,
                      shown_in="stdout" if done.stdout else "stderr")

    def finish(self, program):
        program.stop()
        self.apps.remove(program)
        time.sleep(0.05)
        self.radio.drain()

    def work_area(self):
        """The first desktop's _NET_WORKAREA, which openbox keeps on the root window."""
        m = re.search(r"= (-?\d+), (-?\d+), (\d+), (\d+)", run("xprop", "-root", "_NET_WORKAREA").stdout)
        return tuple(int(v) for v in m.groups())

    # For the cases of the settings file itself.
    def launch_as_another_user(self, shown=True):
        """Starts the program as another user on the store as it is, whatever is in the settings file's
        place: what root could open anyway (a file of no permissions, the default port /dev/ttyS0) is then
        out of its reach, as it is for a user."""
        app = App(self, self.store, unprivileged=True)
        self.apps.append(app)
        app.window()
        if shown:
            app.wait_shown()
        return app
