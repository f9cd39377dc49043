#!/usr/bin/env python3
"""The device guard (device_guard.py) and the test session that runs it: a serial device held by a process
of the session is reported and fails the session; one held by another process, and pseudo-terminals, are
not. A scratch file stands in for the serial device: no test opens a real one."""
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import device_guard  # noqa: E402

SESSION = os.path.join(HERE, "..", "..", "scripts", "lib", "test-session.sh")
GUARD = os.path.join(HERE, "device_guard.py")
MARKER = "TAVILO_DEVICE_GUARD_TEST"
HOLD = 1.0  # seconds a process holds the device: several of the guard's looks


class ForbiddenPaths(unittest.TestCase):
    def test_serial_devices_and_not_the_terminals_the_tests_use(self):
        cases = [("/dev/ttyS0", True), ("/dev/ttyS31", True), ("/dev/ttyUSB0", True), ("/dev/ttyACM2", True),
                 ("/dev/ttyAMA0", True), ("/dev/tty1", True), ("/dev/serial/by-id/usb-FTDI-if00", True),
                 ("/dev/pts/3", False), ("/dev/ptmx", False), ("/dev/tty", False), ("/dev/null", False),
                 ("/tmp/ttyS0", False)]
        guard = device_guard.Guard(f"{MARKER}=x", os.devnull, [])
        for path, forbidden in cases:
            with self.subTest(path=path):
                self.assertEqual(guard.forbidden(path), forbidden)


class Guard(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tavilo-guard-test.")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.device = os.path.join(self.folder, "ttyS-stand-in")
        open(self.device, "w").close()
        self.report = os.path.join(self.folder, "report")
        self.marker = f"{MARKER}={self.folder}"
        self.guard = subprocess.Popen([sys.executable, GUARD, self.marker, self.report, "--forbid", self.device])
        self.addCleanup(self.stop_guard)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.report + ".ready"):
            self.assertLess(time.monotonic(), deadline, "the guard did not start")
            time.sleep(0.05)

    def stop_guard(self):
        if self.guard.poll() is None:
            self.guard.terminate()
        self.assertEqual(self.guard.wait(timeout=10), 0, "the guard ends cleanly on SIGTERM")

    def hold(self, path, ours):
        """A process that holds `path` open for a while, of the session or not."""
        env = dict(os.environ)
        env.pop(MARKER, None)
        if ours:
            env[MARKER] = self.folder
        holder = subprocess.Popen([sys.executable, "-c", f"import time; f = open({path!r}); time.sleep({HOLD})"],
                                  env=env)
        holder.wait(timeout=30)
        return holder.pid

    def reported(self):
        self.stop_guard()
        if not os.path.exists(self.report):
            return ""
        with open(self.report) as f:
            return f.read()

    def test_a_process_of_the_session_that_holds_the_device_is_reported(self):
        pid = self.hold(self.device, ours=True)
        self.assertRegex(self.reported(), rf"^process {pid} \(.*\) holds {re.escape(self.device)} open\n$")

    def test_another_process_that_holds_it_is_not(self):
        self.hold(self.device, ours=False)
        self.assertEqual(self.reported(), "")

    def test_a_pseudo_terminal_of_the_session_is_not(self):
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        name = os.ttyname(slave)
        os.close(slave)
        self.hold(name, ours=True)
        self.assertEqual(self.reported(), "")


class Session(unittest.TestCase):
    """test-session.sh fails a group whose processes held a device, loudly, even when the group passed."""

    def run_session(self, command):
        folder = tempfile.mkdtemp(prefix="tavilo-guard-test.")
        self.addCleanup(shutil.rmtree, folder, True)
        device = os.path.join(folder, "ttyS-stand-in")
        open(device, "w").close()
        env = dict(os.environ, TAVILO_DEVICE_GUARD_FORBID=device)
        env.pop("TAVILO_SLOTS", None)
        env.pop("TAVILO_TIMES", None)
        return subprocess.run([SESSION, "guard_check", "linux", "60", "sh", "-c", command.format(device=device)],
                              env=env, capture_output=True, text=True, timeout=120)

    def test_a_group_that_held_the_device_fails(self):
        done = self.run_session(f"exec 3<{{device}}; sleep {HOLD}; exit 0")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("DEVICE GUARD", done.stderr)
        self.assertIn("ttyS-stand-in open", done.stderr)

    def test_a_group_that_did_not_passes(self):
        done = self.run_session(f"sleep {HOLD}; exit 0")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("DEVICE GUARD", done.stderr)


if __name__ == "__main__":
    unittest.main()
