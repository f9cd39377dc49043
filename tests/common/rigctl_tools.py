"""The radio-sharing port from the tests' side, on this computer's loopback only: a port of the test's own,
Debian's rigctl (the NET rigctl client the operator's programs use) as the client, a raw client of the
protocol for what rigctl cannot do, and the listening sockets of a process as ss shows them."""
import contextlib
import errno
import fcntl
import os
import socket
import subprocess
import time

OFFERED_PORT = 4532  # the port the menu offers
# Sessions run side by side: the one case at a time that uses the offered port holds this lock.
OFFERED_PORT_LOCK = "/tmp/tavilo-e2e-rigctl-4532.lock"


def free_port():
    """A port that nothing listens at on 127.0.0.1 or ::1 just now, for one session's program."""
    for _ in range(100):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as v4:
            v4.bind(("127.0.0.1", 0))
            port = v4.getsockname()[1]
            try:
                with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as v6:
                    v6.bind(("::1", port))
            except OSError:
                continue
        return port
    raise AssertionError("no free port on the loopback addresses")


@contextlib.contextmanager
def offered_port():
    """Holds the offered port for this case against the other sessions' cases."""
    with open(OFFERED_PORT_LOCK, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            yield OFFERED_PORT
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def rigctl(port, *commands, timeout=60):
    """Debian's `rigctl -m 2 -r 127.0.0.1:PORT COMMANDS...`: (exit code, its output's lines, its errors)."""
    out = subprocess.run(["rigctl", "-m", "2", "-r", f"127.0.0.1:{port}", *commands], capture_output=True,
                         text=True, errors="replace", timeout=timeout, stdin=subprocess.DEVNULL)
    return out.returncode, out.stdout.splitlines(), out.stderr


def descendants(pid):
    """The process and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except (OSError, IndexError, ValueError):
            continue
    found, todo = set(), [pid]
    while todo:
        p = todo.pop()
        if p not in found:
            found.add(p)
            todo += children.get(p, [])
    return found


def listening(pids):
    """The TCP addresses ("127.0.0.1:4532", "[::1]:4532") at which any of these processes listens."""
    out = subprocess.run(["ss", "-ltnpH"], capture_output=True, text=True, timeout=30).stdout
    found = set()
    for line in out.splitlines():
        if any(f"pid={p}," in line for p in pids):
            found.add(line.split()[3])
    return sorted(found)


def listeners_at(port):
    """Every TCP address of this computer listening at the port, whoever listens."""
    out = subprocess.run(["ss", "-ltnH", f"sport = :{port}"], capture_output=True, text=True, timeout=30).stdout
    return sorted(line.split()[3] for line in out.splitlines() if line.strip())


class RawClient:
    """A client of the protocol on a socket of its own: what it sends and reads, byte for byte."""

    def __init__(self, port, host="127.0.0.1", receive_buffer=None, timeout=10.0):
        family = socket.AF_INET6 if ":" in host else socket.AF_INET
        self.sock = socket.socket(family, socket.SOCK_STREAM)
        if receive_buffer:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.sock.settimeout(timeout)
        self.sock.connect((host, port))
        self.local = self.sock.getsockname()[:2]
        self._got = b""

    @property
    def peer_name(self):
        """How the program names this client: its address and port."""
        host, port = self.local
        return f"[{host}]:{port}" if ":" in host else f"{host}:{port}"

    def send(self, data):
        self.sock.sendall(data if isinstance(data, bytes) else data.encode())

    def lines(self, count, timeout=5.0):
        """The next `count` lines it reads, without their line ends."""
        deadline = time.monotonic() + timeout
        while self._got.count(b"\n") < count:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"read {self._got!r}, waiting for {count} lines")
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not chunk:
                raise AssertionError(f"the program closed the connection after {self._got!r}")
            self._got += chunk
        lines = self._got.split(b"\n")
        taken, self._got = lines[:count], b"\n".join(lines[count:])
        return [line.decode(errors="replace") for line in taken]

    def ask(self, line, count=1, timeout=5.0):
        self.send(line)
        return self.lines(count, timeout)

    def ended_by_program(self, timeout=15.0):
        """Whether the program ends the connection within the timeout (what it sends until then is read
        and dropped)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.sock.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                if not self.sock.recv(65536):
                    return True
            except socket.timeout:
                return False
            except OSError as error:
                if error.errno in (errno.ECONNRESET, errno.EPIPE):
                    return True
                raise
        return False

    def close(self):
        self.sock.close()
