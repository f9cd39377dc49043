"""The radio's end of a pseudo-terminal, read in a thread of its own, for both programs' tests."""
import errno
import os
import re
import select
import termios
import threading
import time

SPEEDS = {getattr(termios, n): int(n[1:]) for n in dir(termios) if re.fullmatch(r"B\d+", n)}


def line_speed(fd):
    """The speed the program set on the line, in baud, read from either end of the pseudo-terminal."""
    return SPEEDS.get(termios.tcgetattr(fd)[5])


class PtyRecorder:
    """Reads a pseudo-terminal's master end in a thread of its own, so that the line never fills however
    fast the program writes: a full line would make the program's bounded write give up, and that would
    look like a lost command. With `answers` (a KenwoodRadio) it also answers each command as that radio
    does, on time, and sends its auto-information and noise. Stop it before the master end is closed."""

    def __init__(self, master, answers=None):
        self._master = master
        self._answers = answers
        self._due = []  # (time.monotonic(), bytes) of the answers not sent yet, in order
        now = time.monotonic()
        self._next_status = now + answers.auto_info if answers and answers.auto_info else None
        self._next_noise = now + answers.noise if answers and answers.noise else None
        self._got = bytearray()
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self.last_byte_at = None  # time.monotonic() of the last chunk read
        self._arrivals = []       # (time.monotonic(), command) of each command that ended in ";"
        self._partial = b""
        self._thread = threading.Thread(target=self._run, name="radio-recorder", daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stopping.is_set():
            try:
                ready, _, _ = select.select([self._master], [], [], self._send_due())
                chunk = os.read(self._master, 65536) if ready else b""
            except BlockingIOError:
                continue
            except OSError as error:
                if error.errno != errno.EIO:
                    break  # the master end was closed under us
                time.sleep(0.01)  # nobody has the line open just now: nothing to read
                continue
            if chunk:
                with self._lock:
                    self._got += chunk
                    self.last_byte_at = time.monotonic()
                    self._note_commands(chunk)

    def _note_commands(self, chunk):
        self._partial += chunk
        while b";" in self._partial:
            command, _, self._partial = self._partial.partition(b";")
            self._arrivals.append((self.last_byte_at, command + b";"))
            self._answer(command + b";")

    def _speed(self):
        try:
            return line_speed(self._master)
        except (OSError, termios.error):
            return None

    def _answer(self, command):
        radio = self._answers
        if radio is None or not radio.hears_at(self._speed()):
            return
        answer = radio.heard(command)
        if not answer or radio.silent:
            return
        due = time.monotonic() + radio.delay
        size = -(-len(answer) // max(1, radio.pieces))
        for i, at in enumerate(range(0, len(answer), size)):
            self._due.append((due + i * radio.piece_gap, answer[at:at + size]))
        self._due.sort(key=lambda item: item[0])  # stable: what is due together keeps its order

    def _send(self, data):
        # A radio's UART does not wait for the computer: what the line cannot take now is lost.
        try:
            os.write(self._master, data)
        except OSError:
            pass

    def _send_due(self):
        """Sends the answers, auto-information and noise that are due; how long to wait for the next."""
        now = time.monotonic()
        with self._lock:
            while self._due and self._due[0][0] <= now:
                self._send(self._due.pop(0)[1])
            radio = self._answers
            if self._next_status is not None and now >= self._next_status:
                if radio.hears_at(self._speed()) and radio.power_on:
                    self._send(radio.status_line())
                self._next_status = now + radio.auto_info
            if self._next_noise is not None and now >= self._next_noise:
                self._send(radio.random_noise())
                self._next_noise = now + radio.noise
            wake = [t for t in (self._due[0][0] if self._due else None, self._next_status, self._next_noise)
                    if t is not None]
        return max(0.0, min([0.02] + [t - now for t in wake]))

    def stop(self):
        self._stopping.set()
        self._thread.join(timeout=5)

    def received(self):
        with self._lock:
            return bytes(self._got)

    def take(self):
        """What arrived so far; the next call starts afresh."""
        with self._lock:
            got = bytes(self._got)
            self._got.clear()
            return got

    def wait_bytes(self, count, timeout=5.0):
        """Waits until at least `count` bytes have arrived; returns all of them, taken."""
        deadline = time.monotonic() + timeout
        while len(self.received()) < count and time.monotonic() < deadline:
            time.sleep(0.002)
        return self.take()

    def expect(self, wanted, timeout=30.0, quiet=0.0):
        """Takes exactly `wanted` once that many bytes are in (since the recording started or since the
        last expect), and, with `quiet`, checks that nothing else follows for that long."""
        got = self.wait_bytes(len(wanted), timeout)
        if quiet:
            time.sleep(quiet)
            got += self.take()
        if got != wanted:
            raise AssertionError(first_difference(got, wanted))

    # Each command with the time it arrived, whatever take() and expect() took meanwhile.
    def commands(self, since=None):
        """[(time.monotonic() of its arrival, command)] since the recording started or since `since`."""
        with self._lock:
            return [(at, command) for at, command in self._arrivals if since is None or at > since]

    def wait_command(self, command, since, timeout):
        """When the first `command` after `since` arrived, waiting for it; None if it did not come."""
        deadline = time.monotonic() + timeout
        while True:
            found = next((at for at, seen in self.commands(since) if seen == command), None)
            if found is not None or time.monotonic() > deadline:
                return found
            time.sleep(0.005)


def first_difference(got, wanted):
    """Where a byte sequence at the radio went wrong, command-aligned, for a failure message."""
    if len(got) <= 60 and len(wanted) <= 60:
        return f"the radio received {got!r}, expected {wanted!r}"
    at = next((i for i, (a, b) in enumerate(zip(got, wanted)) if a != b), min(len(got), len(wanted)))
    near = slice(at - at % 3, at - at % 3 + 9)
    return (f"the radio received {len(got)} bytes, expected {len(wanted)}; first difference at byte {at}: "
            f"got {got[near]!r}, expected {wanted[near]!r}")
