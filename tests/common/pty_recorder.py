"""The radio's end of a pseudo-terminal, read in a thread of its own, for both programs' tests."""
import errno
import os
import select
import threading
import time


class PtyRecorder:
    """Reads a pseudo-terminal's master end in a thread of its own, so that the line never fills however
    fast the program writes: a full line would make the program's bounded write give up, and that would
    look like a lost command. Stop it before the master end is closed."""

    def __init__(self, master):
        self._master = master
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
                ready, _, _ = select.select([self._master], [], [], 0.02)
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
