#!/usr/bin/env python3
"""The device guard (device_guard.py) and the test session that runs it: a serial device held by a process
of the session is reported and fails the session; one held by another process, and pseudo-terminals, are
not. A scratch file stands in for the serial device: no test opens a real one. The session masks this
machine's serial devices in a mount namespace of its own: there /dev/ttyS0 is an empty read-only file, which
a test opens only once it has seen that it is one; and where no namespace can be made it says so and the
guard still reports."""
import json
import os
import pty
import re
import shutil
import stat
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
REAL_DEVICE = "/dev/ttyS0"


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

    def run_session(self, command, path=None):
        """COMMAND (sh) in a session of its own, {device} in it the stand-in; PATH before the caller's."""
        folder = tempfile.mkdtemp(prefix="tavilo-guard-test.")
        self.addCleanup(shutil.rmtree, folder, True)
        device = os.path.join(folder, "ttyS-stand-in")
        open(device, "w").close()
        env = dict(os.environ, TAVILO_DEVICE_GUARD_FORBID=device)
        # The session decides for itself, whatever a run or a session around this one did.
        for name in ("TAVILO_SLOTS", "TAVILO_TIMES", "TAVILO_DEVICE_MASK", "TAVILO_DEVICES_MASKED"):
            env.pop(name, None)
        if path:
            env["PATH"] = f"{path}:{env['PATH']}"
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

    def test_without_a_mount_namespace_it_says_so_once_and_the_guard_still_reports(self):
        # An unshare that is refused, as in a container that may not make namespaces.
        refused = tempfile.mkdtemp(prefix="tavilo-guard-test.")
        self.addCleanup(shutil.rmtree, refused, True)
        with open(os.path.join(refused, "unshare"), "w") as f:
            f.write("#!/bin/sh\necho 'unshare: unshare failed: Operation not permitted' >&2\nexit 1\n")
        os.chmod(os.path.join(refused, "unshare"), 0o755)
        done = self.run_session(f"exec 3<{{device}}; sleep {HOLD}; exit 0", path=refused)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stderr.count("no mount namespace can be made here"), 1, done.stderr)
        self.assertIn("Operation not permitted", done.stderr)
        self.assertIn("ttyS-stand-in open", done.stderr)


# Run in the session: what /dev/ttyS0 and the pseudo-terminals are there, as JSON. The device is opened only
# once it is seen to be a regular file, so a mask that failed never opens the real one.
LOOK_AT_DEVICES = f"""
import json, os, stat
seen = {{"namespace": os.readlink("/proc/self/ns/mnt")}}
mode = os.stat({REAL_DEVICE!r}).st_mode
seen["regular"] = stat.S_ISREG(mode)
seen["device"] = stat.S_ISCHR(mode)
if seen["regular"]:
    try:
        os.close(os.open({REAL_DEVICE!r}, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK))
        seen["writable"] = True
    except OSError:
        seen["writable"] = False
    fd = os.open({REAL_DEVICE!r}, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    seen["terminal"] = os.isatty(fd)
    os.close(fd)
master, slave = os.openpty()
seen["pseudo_terminal"] = os.ttyname(slave)
seen["pseudo_terminal_is_terminal"] = os.isatty(slave)
print(json.dumps(seen))
"""


def namespace_refused():
    """Why a mount namespace cannot be made here, or None."""
    try:
        done = subprocess.run(["unshare", "--mount", "--propagation", "private", "true"], capture_output=True,
                              text=True, timeout=30)
    except OSError as e:
        return str(e)
    return None if done.returncode == 0 else done.stderr.strip() or f"unshare ended with {done.returncode}"


class Masked(unittest.TestCase):
    """Inside a session this machine's serial device is an empty read-only file: an open reaches no radio,
    however quick; the pseudo-terminals are as they were, and the guard still reports the device held."""

    run_session = Session.run_session

    def setUp(self):
        try:
            device = stat.S_ISCHR(os.stat(REAL_DEVICE).st_mode)
        except OSError:
            device = False
        if not device:
            self.skipTest(f"this machine has no serial device {REAL_DEVICE}")
        refused = namespace_refused()
        if refused:
            self.skipTest(f"no mount namespace can be made here: {refused}")

    def test_the_device_is_an_empty_file_that_is_no_terminal_and_pseudo_terminals_work(self):
        script = os.path.join(tempfile.mkdtemp(prefix="tavilo-guard-test."), "look.py")
        self.addCleanup(shutil.rmtree, os.path.dirname(script), True)
        with open(script, "w") as f:
            f.write(LOOK_AT_DEVICES)
        done = self.run_session(f"{sys.executable} {script}")
        self.assertEqual(done.returncode, 0, done.stderr)
        seen = json.loads(done.stdout.strip().splitlines()[-1])
        self.assertNotEqual(seen["namespace"], os.readlink("/proc/self/ns/mnt"), "a mount namespace of its own")
        self.assertEqual((seen["regular"], seen["device"]), (True, False), seen)
        self.assertEqual((seen["writable"], seen["terminal"]), (False, False), seen)
        self.assertRegex(seen["pseudo_terminal"], r"^/dev/pts/[0-9]+$")
        self.assertTrue(seen["pseudo_terminal_is_terminal"])
        self.assertTrue(stat.S_ISCHR(os.stat(REAL_DEVICE).st_mode), "outside, the device is as it was")

    def test_the_guard_still_reports_the_masked_device_held(self):
        # Held only once it is seen to be the mask.
        done = self.run_session(f"test -f {REAL_DEVICE} || exit 3; exec 3<{REAL_DEVICE}; sleep {HOLD}; exit 0")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("DEVICE GUARD", done.stderr)
        self.assertIn(f"holds {REAL_DEVICE} open", done.stderr)


if __name__ == "__main__":
    unittest.main()
