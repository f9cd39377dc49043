"""The radio in both programs' end-to-end tests: the master end of a pseudo-terminal, whose other end the
program opens as its serial port (by the path in the Linux port map, or through the link a Wine COM port
is mapped to)."""
import os
import select
import termios
import time
import tty

from pty_recorder import PtyRecorder, first_difference, line_speed


class Radio:
    """The radio's end of a pseudo-terminal pair. The test keeps the line's end open too, so the program
    may close and reopen the line without the radio's end seeing a hang-up, and so that the test can read
    the line's attributes and fill its queue. `quiet`: how long the line must stay silent to count as
    "nothing more was written"; a program under Wine needs longer than a native one."""

    def __init__(self, quiet=0.3):
        self.quiet = quiet
        self.master, self.line = os.openpty()
        tty.setraw(self.line)
        # The program may run as another user (a store that refuses writes, on Linux).
        os.fchmod(self.line, 0o666)
        self.path = os.ttyname(self.line)
        os.set_blocking(self.master, False)
        self._answering = None  # the PtyRecorder that answers, once answer() was called

    def answer(self, kenwood):
        """From now on the radio answers like `kenwood` (a KenwoodRadio), from a thread of its own that
        also records what arrives: expect(), drain() and record() read what it recorded."""
        self._answering = PtyRecorder(self.master, answers=kenwood)
        return self._answering

    def _stop_answering(self):
        if self._answering is not None:
            self._answering.stop()

    def close(self):
        self._stop_answering()
        for fd in (self.master, self.line):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.master = self.line = None

    @property
    def closed(self):
        return self.master is None and self.line is None

    def vanish(self):
        """The device goes away, as a USB adapter pulled out: the program's writes meet EIO."""
        self._stop_answering()
        os.close(self.master)
        self.master = None

    def _read_some(self, wait=0.0):
        if self.master is None:
            return b""
        if self._answering is not None:
            deadline = time.monotonic() + wait
            while not (got := self._answering.take()) and time.monotonic() < deadline:
                time.sleep(0.002)
            return got
        try:
            if wait:
                ready, _, _ = select.select([self.master], [], [], wait)
                if not ready:
                    return b""
            return os.read(self.master, 65536)
        except BlockingIOError:
            return b""
        except OSError:  # EIO while nobody has the line open
            return b""

    def drain(self, quiet=0.1, limit=60.0):
        """Everything the line holds, read until it stays silent for `quiet` seconds."""
        got = b""
        last = time.monotonic()
        end = last + limit
        while time.monotonic() - last < quiet and time.monotonic() < end:
            chunk = self._read_some(wait=0.02)
            if chunk:
                got += chunk
                last = time.monotonic()
        return got

    def expect(self, wanted, timeout=5.0, quiet=None):
        """Reads exactly `wanted`, then checks that nothing else follows for a while."""
        quiet = self.quiet if quiet is None else quiet
        got = b""
        deadline = time.monotonic() + timeout
        while len(got) < len(wanted) and time.monotonic() < deadline:
            got += self._read_some(wait=0.01)
        end = time.monotonic() + quiet
        while time.monotonic() < end:
            got += self._read_some(wait=0.01)
        if got != wanted:
            raise AssertionError(first_difference(got, wanted))

    def expect_nothing(self, within=None):
        self.expect(b"", quiet=2 * self.quiet if within is None else within)

    def termios(self):
        """(baud, parity, data bits, two stop bits) as the program set the line."""
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(self.line)
        parity = "n"
        if cflag & termios.PARENB:
            parity = "o" if cflag & termios.PARODD else "e"
        size = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
        return line_speed(self.line) or ospeed, parity, size, bool(cflag & termios.CSTOPB)

    def flags(self):
        """The line's raw termios flags (iflag, cflag), for handshaking."""
        attributes = termios.tcgetattr(self.line)
        return attributes[0], attributes[2]

    def set_speed(self, baud):
        """Sets the line's speed from the radio's end, as another program could: an open of the port
        by the program sets it again."""
        attributes = termios.tcgetattr(self.line)
        attributes[4] = attributes[5] = getattr(termios, f"B{baud}")
        termios.tcsetattr(self.line, termios.TCSANOW, attributes)

    def record(self):
        """Starts reading this radio's end in a thread of its own (see PtyRecorder); a radio that answers
        records already, and gives that recording."""
        return self._answering or PtyRecorder(self.master)
