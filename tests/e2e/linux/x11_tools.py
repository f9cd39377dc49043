"""X11 beyond the driver, for the cases only the Linux program has: a display of one test's own, a
window manager that draws no frame (fake_wm.py), and client messages of any type and format."""
import ctypes
import ctypes.util
import os
import random
import select
import subprocess
import sys
import threading
import time

from driver import wait_for

FAKE_WM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_wm.py")
SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 1 << 19, 1 << 20


class PrivateDisplay:
    """An Xvfb display of one test's own at 96 DPI, with no window manager; $DISPLAY names it until close()."""

    def __init__(self, timeout=30.0):
        self._previous = os.environ.get("DISPLAY")
        # A number drawn from a wide range rather than the lowest free one: sessions side by side start and
        # end displays all the time, and a number given up a moment ago is not taken again while the
        # server that had it may still be going. One that cannot take its number ends, and another is tried.
        for _ in range(20):
            number = random.randrange(1000, 31000)
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            if self._start(number, timeout):
                os.environ["DISPLAY"] = f":{number}"
                return
        raise AssertionError("Xvfb did not start a display of this test's own")

    def _start(self, number, timeout):
        ready_out, ready_in = os.pipe()
        # Xvfb writes the number to the descriptor given once it listens. -noreset: by default the server
        # resets when its last client leaves and refuses whoever connects meanwhile, such as the program
        # a test starts just as one of its own clients leaves.
        self._xvfb = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(ready_in), "-noreset", "-screen", "0",
                                       "1280x1024x24", "-dpi", "96", "-nolisten", "tcp"], pass_fds=(ready_in,),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(ready_in)
        told = b""
        deadline = time.monotonic() + timeout
        while not told.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([ready_out], [], [], 0.1)
            if ready:
                chunk = os.read(ready_out, 16)
                if not chunk:
                    break
                told += chunk
        os.close(ready_out)
        if told.strip() == str(number).encode():
            return True
        self.close()
        return False

    def close(self):
        if self._previous is not None:
            os.environ["DISPLAY"] = self._previous
        if self._xvfb.poll() is None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
                self._xvfb.wait(timeout=5)


class FakeWindowManager:
    """fake_wm.py on the current display: EWMH without frames, and what it saw."""

    def __init__(self, *options):
        self.process = subprocess.Popen([sys.executable, FAKE_WM, *options], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self._lines = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, name="fake-wm-reader", daemon=True)
        self._reader.start()
        wait_for("the fake window manager", lambda: "ready" in self.lines())

    def _read(self):
        for line in self.process.stdout:
            with self._lock:
                self._lines.append(line.strip())

    def lines(self):
        with self._lock:
            return list(self._lines)

    def requests(self):
        """The windows that asked for their frame extents, one entry a request."""
        return [line.split()[1] for line in self.lines() if line.startswith("request ")]

    def answer(self, left, right, top, bottom):
        """Gives every window that asked so far these frame extents."""
        self.process.stdin.write(f"answer {left} {right} {top} {bottom}\n")
        self.process.stdin.flush()
        wait_for("the fake window manager's answer", lambda: "answered" in self.lines())

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=5)
        self._reader.join(timeout=5)
        self.process.stdout.close()


class RawClientMessages:
    """Sends X11 client messages of any type and format through libX11 itself, for the messages the
    sender tool never makes: another type, or the host's type in format 8 or 16."""

    class _ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]  # a union of 20 chars, 10 shorts, 5 longs

    class _Event(ctypes.Union):
        pass

    _Event._fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]  # XEvent: 24 longs

    CLIENT_MESSAGE = 33

    def __init__(self):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XInternAtom.restype = ctypes.c_ulong
        self._x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self._x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self._x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._display = self._x.XOpenDisplay(None)
        if not self._display:
            raise AssertionError("cannot open the display for raw client messages")

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None

    def send(self, window, type_name, format, data, to=None, mask=0):
        """`data`: the 20 data bytes as the wire carries them (format 8), or values of `format` bits."""
        event = self._Event()
        message = event.xclient
        message.type = self.CLIENT_MESSAGE
        message.window = window
        message.message_type = self._x.XInternAtom(self._display, type_name.encode(), 0)
        message.format = format
        # Xlib keeps format-32 values in longs, format-16 ones in shorts, format-8 ones in chars.
        kind = {8: ctypes.c_byte, 16: ctypes.c_short, 32: ctypes.c_long}[format]
        values = (kind * (20 * 8 // format))(*data)
        ctypes.memmove(ctypes.addressof(message) + type(message).data.offset, values, ctypes.sizeof(values))
        if not self._x.XSendEvent(self._display, to or window, 0, mask, ctypes.byref(event)):
            raise AssertionError("XSendEvent refused the event")
        self._x.XSync(self._display, 0)

    def ask_to_close(self, window):
        """What a close button or a taskbar's "Close" does: _NET_CLOSE_WINDOW to the window manager, which
        then sends the window WM_DELETE_WINDOW."""
        source_application = 1
        self.send(window, "_NET_CLOSE_WINDOW", 32, [0, source_application], to=self._x.XDefaultRootWindow(self._display),
                  mask=SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT)
