"""Without a display: the program and the sender each say so in one plain line, naming the display
DISPLAY gives (or that it is not set), instead of Qt's abort; the program exits 1, the sender 3, the
codes their usage gives."""
import os
import subprocess

from behaviour import BehaviourTest
from linux.driver import PROGRAM, SENDER


def unused_display():
    """A display number no X server of this machine holds: no lock file, no socket, in a filesystem or
    abstract one."""
    with open("/proc/net/unix") as f:
        sockets = f.read()
    for number in range(3999, 3900, -1):
        if not os.path.exists(f"/tmp/.X{number}-lock") and f"/tmp/.X11-unix/X{number}\n" not in sockets:
            return f":{number}"
    raise AssertionError("no unused display number")


class NoDisplay(BehaviourTest):
    def run_without(self, command, display, stdin=None):
        env = self.driver.environment(DISPLAY=display)
        return subprocess.run(command, env=env, input=stdin, capture_output=True, text=True, timeout=30)

    def test_the_program_and_the_sender_name_the_display_they_cannot_open(self):
        display = unused_display()
        cases = [
            ([PROGRAM], display, None, 1, f"tavilo-ptt: cannot open the display {display}\n"),
            ([PROGRAM], None, None, 1, "tavilo-ptt: cannot open a display: DISPLAY is not set\n"),
            ([SENDER, "0", "1"], display, None, 3, f"tavilo-ptt-send: cannot open the display {display}\n"),
            ([SENDER, "0", "1"], None, None, 3, "tavilo-ptt-send: cannot open a display: DISPLAY is not set\n"),
            ([SENDER, "--stdin"], display, "0 1\n", 3, f"tavilo-ptt-send: cannot open the display {display}\n"),
        ]
        for command, given, stdin, code, line in cases:
            with self.subTest(command=command, display=given):
                done = self.run_without(command, given, stdin)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (code, "", line))

    def test_the_usages_give_the_exit_codes_for_no_display(self):
        self.assertIn("\n  1  the X display cannot be opened\n", self.run_without([PROGRAM, "--help"], None).stdout)
        self.assertIn("\n  3  the X display cannot be opened\n", self.run_without([SENDER, "--help"], None).stdout)
