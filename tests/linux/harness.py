# Fixtures for the Linux program's end-to-end tests: a pseudo-terminal as the radio, a private settings
# directory, the real program on the test display, and the X11 tools that look at and drive its window.
import configparser
import os
import re
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import tty
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
# The behaviour suite's X11 tools and polling, for the cases not moved there yet.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from driver import wait_for  # noqa: E402,F401
from linux.x11_tools import FakeWindowManager, PrivateDisplay, RawClientMessages  # noqa: E402,F401
from pty_recorder import PtyRecorder  # noqa: E402
from window_layout import (  # noqa: E402
    CHECK1, CHECK2, CLIENT_HEIGHT_TWIPS, COMBO1, COMMAND1, COMPACT_CLIENT_TWIPS, EXPANDED_CLIENT_TWIPS, GREEN, RED,
    SHAPE1, TEXT1)

if not os.environ.get("DISPLAY"):
    # Outside scripts/test-linux.sh there may be no display: skip, unless the suite said it made one.
    print("no DISPLAY: these tests need Xvfb with openbox (scripts/test-linux.sh starts them)", file=sys.stderr)
    sys.exit(1 if os.environ.get("TAVILO_REQUIRE_DISPLAY") else 77)

PROGRAM = os.environ.get("TAVILO_PTT", "tavilo-ptt")
SENDER = os.environ.get("TAVILO_PTT_SEND", "tavilo-ptt-send")
RADIO_SIM = os.environ.get("TAVILO_RADIO_SIM", "tavilo-radio-sim")
BUILD_DIR = os.environ.get("TAVILO_BUILD_DIR", "")
CAPTION = "TAVILO Kenwood PTT"
BOX_TITLE = "TAVILO PTT"
TWIPS_PER_PIXEL = 15  # the display runs at 96 DPI
COMPACT_CLIENT = COMPACT_CLIENT_TWIPS // TWIPS_PER_PIXEL  # 79 px
CLIENT_HEIGHT = CLIENT_HEIGHT_TWIPS // TWIPS_PER_PIXEL  # 107 px

QUIET = 0.3  # how long the line must stay silent to count as "nothing more was written"
INT32_MIN, INT32_MAX = -2**31, 2**31 - 1


def px(twips):
    return round(twips / TWIPS_PER_PIXEL)


def centre(box):
    left, top, width, height = box
    return px(left + width / 2), px(top + height / 2)


def run(*args, timeout=10, check=True):
    out = subprocess.run(list(args), capture_output=True, text=True, timeout=timeout)
    if check and out.returncode != 0:
        raise AssertionError(f"{args} failed ({out.returncode}): {out.stderr.strip()}")
    return out


class Radio:
    """The radio's end of a pseudo-terminal pair. The test keeps the line's end open too, so the
    program may close and reopen the line without the radio's end seeing a hang-up."""

    def __init__(self):
        self.master, self.line = os.openpty()
        tty.setraw(self.line)
        # The program may run as another user (see App(unprivileged=True)).
        os.fchmod(self.line, 0o666)
        self.path = os.ttyname(self.line)
        os.set_blocking(self.master, False)
        self._clear_stale_locks()

    def lock_files(self):
        """UUCP lock files that QSerialPort takes for this line, wherever it puts them."""
        name = "LCK.." + self.path[len("/dev/"):].replace("/", "_")
        dirs = ("/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp")
        return [os.path.join(d, name) for d in dirs if os.path.exists(os.path.join(d, name))]

    def _clear_stale_locks(self):
        # Pseudo-terminal numbers are reused; a lock left by a killed process of another user
        # (root's, say) could not be broken by an unprivileged program.
        for lock in self.lock_files():
            try:
                with open(lock) as f:
                    pid = int(f.readline().strip() or 0)
                os.kill(pid, 0)
            except (ValueError, ProcessLookupError):
                os.remove(lock)
            except (OSError, PermissionError):
                pass

    def close(self):
        for fd in (self.master, self.line):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.master = self.line = None

    def vanish(self):
        """The device goes away, as a USB adapter pulled out: the program's writes meet EIO."""
        os.close(self.master)
        self.master = None

    def _read_some(self):
        try:
            return os.read(self.master, 4096)
        except BlockingIOError:
            return b""
        except OSError:  # EIO while nobody has the line open
            return b""

    def drain(self):
        got = b""
        while chunk := self._read_some():
            got += chunk
        return got

    def expect(self, wanted, timeout=5.0):
        """Reads exactly `wanted`, then checks that nothing else follows for a while."""
        got = b""
        deadline = time.monotonic() + timeout
        while len(got) < len(wanted) and time.monotonic() < deadline:
            got += self._read_some()
            time.sleep(0.005)
        end = time.monotonic() + QUIET
        while time.monotonic() < end:
            got += self._read_some()
            time.sleep(0.01)
        if got != wanted:
            raise AssertionError(f"the radio received {got!r}, expected {wanted!r}")

    def expect_nothing(self, within=QUIET * 2):
        self.expect(b"", timeout=within)

    def termios(self):
        """(baud, parity, data bits, two stop bits) as the program set the line."""
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(self.line)
        speeds = {getattr(termios, n): int(n[1:]) for n in dir(termios) if re.fullmatch(r"B\d+", n)}
        parity = "n"
        if cflag & termios.PARENB:
            parity = "o" if cflag & termios.PARODD else "e"
        size = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
        return speeds.get(ospeed, ospeed), parity, size, bool(cflag & termios.CSTOPB)


    def record(self):
        """Starts reading this radio's end in a thread of its own (see Recorder)."""
        return Recorder(self.master)


class Recorder(PtyRecorder):
    def expect(self, wanted, timeout=5.0, quiet=0.0):
        """Takes exactly `wanted` once that many bytes are in, and, with `quiet`, checks that nothing
        else follows for that long."""
        got = self.wait_bytes(len(wanted), timeout)
        if quiet:
            time.sleep(quiet)
            got += self.take()
        if got != wanted:
            raise AssertionError(f"the radio received {_shorten(got)}, expected {_shorten(wanted)}")


def _shorten(data, limit=200):
    if len(data) <= limit:
        return repr(data)
    return f"{len(data)} bytes starting {data[:limit // 2]!r} ... ending {data[-limit // 2:]!r}"


class Config:
    """A private $XDG_CONFIG_HOME with VELM.ini."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="tavilo-e2e-")
        os.chmod(self.home, 0o777)
        self.path = os.path.join(self.home, "VELM.ini")

    def write(self, text):
        with open(self.path, "w") as f:
            f.write(text)
        os.chmod(self.path, 0o666)

    def write_sections(self, ports, com=None, win=None):
        text = "[Ports]\n" + "".join(f"{k}={v}\n" for k, v in ports.items())
        for name, values in (("Com", com), ("Win", win)):
            if values:
                text += f"[{name}]\n" + "".join(f"{k}={v}\n" for k, v in values.items())
        self.write(text)

    def read(self):
        """{section: {key: value}} as QSettings means it: a quoted string is read without its quotes."""
        parser = configparser.ConfigParser(interpolation=None, strict=False)
        parser.optionxform = str
        parser.read(self.path)
        result = {}
        for section in parser.sections():
            result[section] = {}
            for key, value in parser.items(section):
                if len(value) >= 2 and value[0] == value[-1] == '"':
                    value = value[1:-1]
                result[section][key] = value
        return result

    def value(self, section, key):
        return self.read().get(section, {}).get(key)

    def remove(self):
        shutil.rmtree(self.home, ignore_errors=True)


def xprop(window, *props):
    return run("xprop", "-id", str(window), *props, check=False).stdout


def windows_titled(title=CAPTION):
    out = run("xdotool", "search", "--name", f"^{re.escape(title)}$", check=False).stdout
    return [int(w) for w in out.split()]


def is_transient(window):
    return "window id #" in xprop(window, "WM_TRANSIENT_FOR")


def pid_of(window):
    m = re.search(r"= (\d+)", xprop(window, "_NET_WM_PID"))
    return int(m.group(1)) if m else None


class App:
    """The real program, started on the test display with its own settings directory."""

    def __init__(self, config, unprivileged=False, env=None):
        self.config = config
        self.log = open(os.path.join(config.home, "program.log"), "w+")
        env = dict(os.environ, XDG_CONFIG_HOME=config.home, QT_QPA_PLATFORM="xcb", **(env or {}))
        env.pop("SESSION_MANAGER", None)
        command = [PROGRAM]
        self._copies = None
        if unprivileged:
            # Root writes any file; as another user a read-only settings file really is one. That user
            # may not reach the build tree (a checkout under /root), so it runs copies.
            self._copies = tempfile.mkdtemp(prefix="tavilo-e2e-bin-")
            os.chmod(self._copies, 0o755)
            command = [shutil.copy2(PROGRAM, self._copies)]
            options = env.get("LSAN_OPTIONS", "")
            m = re.search(r"suppressions=([^:]+)", options)
            if m:
                copy = shutil.copy2(m.group(1), self._copies)
                env["LSAN_OPTIONS"] = options.replace(m.group(0), "suppressions=" + copy)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
            env["HOME"] = config.home
            env["XDG_RUNTIME_DIR"] = config.home
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self._window = None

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
            text = "\n".join(l for l in self.output().splitlines() if "XDG_RUNTIME_DIR" not in l)
            if text.strip():
                print(f"--- program output (pid {self.process.pid}):\n{text}", file=sys.stderr)
            self.log.close()
        if self._copies:
            shutil.rmtree(self._copies, ignore_errors=True)
            self._copies = None

    def alive(self):
        return self.process.poll() is None

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def _own(self, title, transient):
        return [w for w in windows_titled(title) if pid_of(w) == self.process.pid and is_transient(w) == transient]

    def window(self, timeout=10.0):
        """The main window's X11 id; it exists before it is shown."""
        if self._window is None:
            self._window = wait_for("the program's window", lambda: (self._own(CAPTION, False) or [None])[0], timeout)
        return self._window

    def message_boxes(self):
        return self._own(BOX_TITLE, True)

    def wait_message_box(self, timeout=5.0):
        return wait_for("a message box", lambda: (self.message_boxes() or [None])[0], timeout)

    def dismiss(self, box):
        def pressed():
            # XTest, to the active window: the box must have the focus, as for a user.
            run("xdotool", "windowactivate", "--sync", str(box), check=False)
            run("xdotool", "key", "--clearmodifiers", "Return", check=False)
            time.sleep(0.1)
            return box not in self.message_boxes()
        wait_for("the message box to close", pressed, timeout=5.0, step=0.1)

    def wm_state(self):
        m = re.search(r"window state: (\w+)", xprop(self.window(), "WM_STATE"))
        return m.group(1) if m else None

    def map_state(self):
        m = re.search(r"Map State:\s+(\w+)", run("xwininfo", "-id", str(self.window())).stdout)
        return m.group(1) if m else None

    def wait_shown(self, timeout=10.0):
        wait_for("the window to be managed", lambda: self.wm_state() in ("Normal", "Iconic"), timeout)

    def net_wm_state(self):
        return xprop(self.window(), "_NET_WM_STATE")

    def frame_extents(self):
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", xprop(self.window(), "_NET_FRAME_EXTENTS"))
        return tuple(int(v) for v in m.groups()) if m else None

    def geometry(self):
        """(x, y, width, height) of the client area on the screen."""
        out = run("xwininfo", "-id", str(self.window())).stdout
        get = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")

    def wait_client_width(self, width, timeout=5.0):
        wait_for(f"a client width of {width} px", lambda: self.geometry()[2] == width, timeout)

    def activate(self):
        run("xdotool", "windowactivate", "--sync", str(self.window()), check=False)
        time.sleep(0.1)

    def click(self, x, y, repeat=1, button=1):
        run("xdotool", "mousemove", "--window", str(self.window()), str(x), str(y), "click", "--repeat",
            str(repeat), "--delay", "60", str(button))

    def icon_colour(self):
        """The centre pixel (r, g, b) of the window's largest icon in _NET_WM_ICON, as the taskbar shows it."""
        out = xprop(self.window(), "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
        if "=" not in out:
            return None
        values = [int(v) for v in out.split("=", 1)[1].replace("\n", "").split(",")]
        best = None
        at = 0
        while at + 2 <= len(values):
            width, height = values[at], values[at + 1]
            pixels = values[at + 2:at + 2 + width * height]
            if best is None or width > best[0]:
                best = (width, pixels[(height // 2) * width + width // 2])
            at += 2 + width * height
        argb = best[1]
        return (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF

    def box_geometry(self, box):
        """(x, y, width, height) of a message box's client area on the screen."""
        out = run("xwininfo", "-id", str(box)).stdout
        get = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
        return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")

    def key(self, *keys):
        for k in keys:
            run("xdotool", "key", "--clearmodifiers", k)
            time.sleep(0.03)

    def pixel(self, x, y):
        shot = os.path.join(self.config.home, "window.png")
        run("import", "-window", str(self.window()), shot)
        out = run("convert", shot, "-crop", f"1x1+{x}+{y}", "txt:-").stdout
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1])
        return tuple(int(v) for v in m.groups())

    def lamp(self):
        return self.pixel(*centre(SHAPE1))

    def wait_lamp(self, colour, timeout=3.0):
        wait_for(f"the lamp to show {colour}", lambda: self.lamp() == colour, timeout)

    def send(self, function, state, window=True):
        args = [SENDER] + (["--window", str(self.window())] if window else []) + [str(function), str(state)]
        return run(*args, check=False)

    def send_many(self, pairs, timeout=60):
        """All (function, state) pairs back to back, in order, by one sender process."""
        text = "".join(f"{f} {s}\n" for f, s in pairs)
        out = subprocess.run([SENDER, "--window", str(self.window()), "--stdin"], input=text, capture_output=True,
                             text=True, timeout=timeout)
        if out.returncode != 0 or out.stdout.strip() != "reached 1 window":
            raise AssertionError(f"the sender failed ({out.returncode}): {out.stdout.strip()} {out.stderr.strip()}")
        return out

    def expand(self):
        self.click(*centre(COMMAND1))
        self.wait_client_width(px(TEXT1[0] + TEXT1[2]) + sum(self.frame_extents()[:2]))


def type_rejected_settings(test, app):
    """Opens the panel and types settings the line rejects; the focus stays in the field."""
    app.expand()
    app.click(*centre(TEXT1))
    app.key("ctrl+a")
    run("xdotool", "type", "--delay", "20", "9600,x,8,1")
    wait_for("Settings=9600,x,8,1", lambda: test.config.value("Com", "Settings") == "9600,x,8,1")


class ProgramTest(unittest.TestCase):
    """One radio on COM1, a settings directory, and a program started by start()."""

    def setUp(self):
        self.radio = Radio()
        self.config = Config()
        self.apps = []
        self.addCleanup(self.radio.close)
        self.addCleanup(self.config.remove)
        self.addCleanup(lambda: [a.stop() for a in self.apps])

    def start(self, com=None, win=None, ports=None, shown=True, unprivileged=False, env=None):
        if ports is None:
            ports = {"COM1": self.radio.path}
        if com is not None or win is not None or not os.path.exists(self.config.path):
            self.config.write_sections(ports, com, win)
        app = App(self.config, unprivileged=unprivileged, env=env)
        self.apps.append(app)
        app.window()
        if shown:
            app.wait_shown()
        return app

    def start_second_copy(self):
        """Another copy of the program, with a settings directory and a radio of its own on COM1."""
        radio = Radio()
        self.addCleanup(radio.close)
        config = Config()
        self.addCleanup(config.remove)
        config.write_sections({"COM1": radio.path})
        app = App(config)
        self.apps.append(app)
        app.window()
        app.wait_shown()
        return app, radio

    def finish(self, app):
        """Ends one program of a test that starts several; what it sent on closing is not the next one's."""
        app.stop()
        self.apps.remove(app)
        time.sleep(0.05)
        self.radio.drain()

    def assertSendsAndShows(self, app, function, state, line, colour):
        result = app.send(function, state)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.radio.expect(line)
        app.wait_lamp(colour)
