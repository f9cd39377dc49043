# End-to-end tests of the Linux program's settings file under faults: very long values, files that do not
# parse. Same fixtures as test_program.py: the real binary on Xvfb with openbox.
# (Floods, boundary values, a line that goes away and a file that cannot be read or written are behaviour
# cases of tests/e2e, on both programs.)
import os
import socket
import stat
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from host_requests import RX, TX  # noqa: E402
from harness import (CHECK2, GREEN, QUIET, RED, TEXT1, App, ProgramTest, Radio, centre, run,  # noqa: E402
                     wait_for)


LONG = 100_000  # characters: far beyond anything a user types, and beyond a text field's usual limit
LONGEST_VALUE = 4096  # bytes: a stored value longer than this reads as one that cannot be read


class LongValues(ProgramTest):
    def test_a_settings_string_longer_than_any_value_reads_as_unreadable_and_stays_stored(self):
        text = "9600,n,8," + "1" * LONG
        app = self.start(com={"Settings": text})
        time.sleep(QUIET)
        self.assertEqual(app.message_boxes(), [])
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        self.assertEqual(self.config.value("Com", "Settings"), text, "the default stands in; it is not saved over")
        self.assertSendsAndShows(app, 0, 1, TX, RED)
        # The field shows the default: a key typed at its end is stored as the new text.
        app.expand()
        app.click(*centre(TEXT1))
        app.key("End")
        run("xdotool", "type", "--delay", "0", "2")
        # New line settings under a keyed transmitter: it goes back to receive first.
        self.radio.expect(RX)
        app.wait_lamp(GREEN)
        wait_for("the edited text in the settings file", lambda: self.config.value("Com", "Settings") == "9600,n,8,12")
        app.key("Tab")
        app.dismiss(app.wait_message_box())
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        self.assertSendsAndShows(app, 0, 1, TX, RED)

    def test_the_longest_value_is_read_and_one_byte_more_is_not(self):
        longest = "4800,n,8,1".ljust(LONGEST_VALUE)
        for settings, line in ((longest, (4800, "n", 8, False)), (longest + " ", (9600, "n", 8, False))):
            with self.subTest(length=len(settings)):
                app = self.start(com={"Settings": f'"{settings}"'})
                self.assertEqual(self.radio.termios(), line)
                self.assertSendsAndShows(app, 0, 1, TX, RED)
                self.finish(app)

    def test_huge_numbers_read_as_unreadable_values_and_stay_as_stored(self):
        com2 = Radio()
        self.addCleanup(com2.close)
        ports = {"COM1": self.radio.path, "COM2": com2.path}
        cases = [  # ComPort, Min and Top as stored: each far too long to be read; their defaults stand in
            ("1" + "0" * LONG, "1" + "0" * LONG, "1" + "0" * LONG),
            ("-" + "9" * LONG, "9" * LONG, "-" + "9" * LONG),
            ("1e" + "9" * LONG, "1e" + "9" * LONG, "1e" + "9" * LONG),
            ("2." + "0" * LONG, "1." + "0" * LONG, "1." + "0" * LONG),
        ]
        for comport, minimized, top in cases:
            with self.subTest(ComPort=comport[:8] + "...", Min=minimized[:8] + "...", Top=top[:8] + "..."):
                app = self.start(com={"ComPort": comport}, win={"Min": minimized, "Top": top}, ports=ports)
                time.sleep(QUIET)
                self.assertEqual(app.message_boxes(), [])
                self.assertEqual(app.wm_state(), "Normal")
                self.assertNotIn("_NET_WM_STATE_ABOVE", app.net_wm_state())
                app.send(0, 1)
                self.radio.expect(TX)
                com2.expect_nothing()
                app.wait_lamp(RED)
                self.assertEqual(self.config.value("Com", "ComPort"), comport)
                self.assertEqual(self.config.value("Win", "Min"), minimized)
                self.assertEqual(self.config.value("Win", "Top"), top)
                self.finish(app)

LARGEST_FILE = 1024 * 1024  # bytes: a bigger settings file is not read


class BadSettingsFiles(ProgramTest):
    """Whatever is in the settings file's place: the window comes promptly, nothing crashes, and what the
    program may not rewrite stays exactly as it was when the user changes a setting."""

    def put(self, kind):
        """Puts something of this kind where the settings file goes."""
        path = self.config.path
        ports = f"[Ports]\nCOM1={self.radio.path}\n"
        if kind == "FIFO":
            os.mkfifo(path)
        elif kind == "symlink to a FIFO":
            os.mkfifo(path + ".fifo")
            os.symlink(path + ".fifo", path)
        elif kind == "socket":
            server = socket.socket(socket.AF_UNIX)
            server.bind(path)
            self.addCleanup(server.close)
        elif kind == "directory":
            os.mkdir(path)
        elif kind == "symlink to /dev/zero":
            os.symlink("/dev/zero", path)
        else:
            content = {
                "[Com typo under a comment": f"; my settings\n{ports}[Com\nComPort=1\n".encode(),
                "random bytes": bytes((i * 151 + 7) % 256 for i in range(4096)),
                "bytes that are not UTF-8": f"{ports}[Com]\nSettings=9600,n,8,1 caf\xe9\n".encode("latin-1"),
                "a file above the limit": (ports + "; padding line\n" * (LARGEST_FILE // 15 + 1)).encode(),
            }[kind]
            with open(path, "wb") as f:
                f.write(content)
            os.chmod(path, 0o666)

    def snapshot(self):
        path = self.config.path
        if os.path.isdir(path) and not os.path.islink(path):
            return ("directory", sorted(os.listdir(path)))
        st = os.lstat(path)
        if os.path.islink(path):
            return ("link", os.readlink(path))
        if not stat.S_ISREG(st.st_mode):
            return ("special", stat.S_IFMT(st.st_mode))
        with open(path, "rb") as f:
            return ("file", f.read())

    def test_a_file_that_cannot_be_read_or_parsed_is_left_exactly_as_it_was(self):
        kinds = ["FIFO", "symlink to a FIFO", "socket", "directory", "symlink to /dev/zero",
                 "[Com typo under a comment", "random bytes", "bytes that are not UTF-8", "a file above the limit"]
        for kind in kinds:
            with self.subTest(kind=kind):
                self.put(kind)
                before = self.snapshot()
                started = time.monotonic()
                # As another user, so the default port (/dev/ttyS0, the mapping being unreadable too)
                # cannot be opened on this machine.
                app = App(self.config, unprivileged=True)
                self.apps.append(app)
                app.window()
                # Every value reads as its default: COM1, the default device, which does not open.
                app.dismiss(app.wait_message_box())
                app.wait_shown()
                self.assertLess(time.monotonic() - started, 8, "the window must come promptly")
                app.send(0, 1)
                app.expand()
                app.click(*centre(CHECK2))  # "Top": its save fails
                wait_for("Top to take effect", lambda: "_NET_WM_STATE_ABOVE" in app.net_wm_state())
                time.sleep(QUIET)
                self.assertEqual(app.message_boxes(), [])
                self.assertTrue(app.alive(), app.output())
                self.assertEqual(self.snapshot(), before)
                self.finish(app)
                self.clear()

    def clear(self):
        path = self.config.path
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        elif os.path.lexists(path):
            os.remove(path)
        if os.path.lexists(path + ".fifo"):
            os.remove(path + ".fifo")

    def test_a_file_that_parses_keeps_every_line_the_program_does_not_own(self):
        nested = "@Variant(" * 60_000
        text = (f"; my radio, set up by hand\n[Ports]\nCOM1 = {self.radio.path}  ; the FTDI cable\n\n"
                f"[Com]\n# 9600 for the TS-590\nSettings=9600,n,8,1\nComPort=1\nDTR=0\n"
                f"[Mine]\nnotes={nested}\n")
        self.config.write(text)
        app = self.start()
        self.assertSendsAndShows(app, 0, 1, TX, RED)
        app.expand()
        app.click(*centre(CHECK2))
        wait_for("Top=1", lambda: self.config.value("Win", "Top") == "1")
        # Start-up stores the settings string again, as the program writes it: that line is its own.
        expected = text.replace("Settings=9600,n,8,1", 'Settings="9600,n,8,1"') + "\n[Win]\nTop=1\n"
        with open(self.config.path) as f:
            self.assertEqual(f.read(), expected)
        self.assertTrue(app.alive(), app.output())


if __name__ == "__main__":
    unittest.main()
