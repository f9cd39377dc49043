#!/usr/bin/env python3
"""Watches the open files of one test session's processes and reports every serial device of this machine
that one of them holds: the tests talk to their own pseudo-terminals only, and a real port may have a radio
on it.

    device_guard.py MARKER REPORT [--forbid PATH]...
    device_guard.py --devices

A process belongs to the session when its environment holds MARKER (NAME=VALUE), which the session exports
before it starts anything, so the programs, Wine's server and every helper inherit it. Every DEVICE_POLL
seconds the guard reads where each of their descriptors leads; a descriptor on a serial device (a path
FORBIDDEN matches, or one given with --forbid) is written to REPORT, once a process and a device. The guard
writes REPORT.ready once it has looked everywhere once, and runs until it is sent SIGTERM.

It sees a device that a process holds, as the programs hold their port from the open to the close; an open
and close quicker than a poll can slip between two looks. The port map is what keeps the programs off the
devices, and the session's mount namespace puts a file that is no device over each one (scripts/lib/
mask-devices.sh, which asks --devices for them: this machine's serial devices, one a line); the guard is
what tells when a map left a way through, and all that watches where the devices cannot be masked."""
import os
import re
import signal
import sys
import time

# A serial device of this machine, as the kernel names an open one: ttyS0, ttyUSB0, ttyACM0, ttyAMA0...
# (and the consoles tty1...); never a pseudo-terminal, which is /dev/pts/N, nor /dev/tty or /dev/ptmx.
FORBIDDEN = re.compile(r"^/dev/tty[A-Za-z]*[0-9]+$|^/dev/serial/")
DEVICE_POLL = 0.1  # seconds
# A console (tty1...): forbidden as well, but no radio hangs on one, and a machine has dozens of them.
CONSOLE = re.compile(r"^/dev/tty[0-9]+$")


def devices(dev="/dev"):
    """This machine's serial devices that FORBIDDEN matches, the consoles left out, and DEV's serial folder
    (its by-id and by-path links)."""
    found = []
    for name in sorted(os.listdir(dev)):
        path = os.path.join(dev, name)
        if (FORBIDDEN.match(path) or FORBIDDEN.match(path + "/")) and not CONSOLE.match(path):
            found.append(path)
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


class Guard:
    def __init__(self, marker, report, forbidden_paths):
        self.marker = marker.encode()
        self.report = report
        self.forbidden_paths = {os.path.realpath(p) for p in forbidden_paths}
        # pid: whether it is the session's. A pid that leaves /proc leaves this too; ids are handed out in
        # turn, so one is not taken again between two looks.
        self.known = {}
        self.told = set()  # (pid, device) already reported

    def forbidden(self, target):
        return bool(FORBIDDEN.match(target)) or target in self.forbidden_paths

    def is_ours(self, pid):
        ours = self.known.get(pid)
        if ours is None:
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    ours = self.marker in f.read().split(b"\0")
            except OSError:  # ended meanwhile
                ours = False
            self.known[pid] = ours
        return ours

    def look(self):
        pids = {int(name) for name in os.listdir("/proc") if name.isdigit()}
        for pid in set(self.known) - pids:
            del self.known[pid]
        for pid in pids:
            if pid == os.getpid() or not self.is_ours(pid):
                continue
            try:
                fds = os.listdir(f"/proc/{pid}/fd")
            except OSError:
                continue
            for fd in fds:
                try:
                    target = os.readlink(f"/proc/{pid}/fd/{fd}")
                except OSError:
                    continue
                # The kernel marks a file whose name is gone; a masked device is one (mask-devices.sh).
                target = target.removesuffix(" (deleted)")
                if self.forbidden(target) and (pid, target) not in self.told:
                    self.told.add((pid, target))
                    with open(self.report, "a") as f:
                        f.write(f"process {pid} ({command_line(pid)}) holds {target} open\n")

    def run(self):
        stopping = []
        signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
        self.look()
        with open(self.report + ".ready", "w") as f:
            f.write(f"{os.getpid()}\n")
        while not stopping:
            time.sleep(DEVICE_POLL)
            self.look()
        self.look()


def main(argv):
    args = argv[1:]
    if args == ["--devices"]:
        for path in devices():
            print(path)
        return
    forbidden = []
    while "--forbid" in args:
        at = args.index("--forbid")
        forbidden.append(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2 or "=" not in args[0]:
        sys.exit(f"usage: {argv[0]} NAME=VALUE REPORT [--forbid PATH]... | --devices")
    Guard(args[0], args[1], forbidden).run()


if __name__ == "__main__":
    main(sys.argv)
