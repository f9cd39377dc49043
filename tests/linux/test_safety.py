# End-to-end tests of the Linux program for the faults operators fear most: a transmitter left keyed,
# or keyed when nobody asked. The real binary on Xvfb with openbox, a pseudo-terminal as the radio.
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from host_requests import RX, TX  # noqa: E402
from stalled_line import leave_room, radio_state  # noqa: E402
from harness import (COMBO1, COMMAND1, COMPACT_CLIENT, GREEN, QUIET, RED, TEXT1,  # noqa: E402
                     ProgramTest, Radio, centre, type_rejected_settings, wait_for)


class BoxesAndFocus(ProgramTest):
    def test_the_host_is_served_while_the_invalid_settings_box_waits(self):
        app = self.start()
        type_rejected_settings(self, app)
        self.assertSendsAndShows(app, 0, 1, TX, RED)
        app.key("Tab")
        box = app.wait_message_box()
        self.assertEqual(app.send(0, 0).returncode, 0)
        self.radio.expect(RX)
        app.dismiss(box)
        app.wait_lamp(GREEN)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        self.assertEqual(self.config.value("Com", "Settings"), "9600,x,8,1")

    def test_a_click_on_the_panel_button_that_leaves_the_field_shows_the_box_then_acts(self):
        app = self.start()
        type_rejected_settings(self, app)
        expanded = app.geometry()[2]
        app.click(*centre(COMMAND1))
        box = app.wait_message_box()
        self.assertEqual(app.geometry()[2], expanded, "leaving the field comes before the click acts")
        app.dismiss(box)
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(app.message_boxes(), [])


class ModemLines(ProgramTest):
    def trace_opens(self, app, action):
        """The calls the program makes on the radio's line while `action` reopens it, through strace."""
        out = tempfile.NamedTemporaryFile(prefix="tavilo-strace-", suffix=".txt", delete=False)
        out.close()
        self.addCleanup(os.remove, out.name)
        tracer = subprocess.Popen(["strace", "-p", str(app.process.pid), "-e", "trace=openat,ioctl,write,close",
                                   "-o", out.name], stderr=subprocess.PIPE, text=True)
        try:
            ready, _, _ = select.select([tracer.stderr], [], [], 10)
            said = tracer.stderr.readline() if ready else ""
            self.assertIn("attached", said, "strace could not attach")
            action()
            time.sleep(QUIET)
        finally:
            tracer.send_signal(signal.SIGINT)
            tracer.wait(timeout=10)
        with open(out.name) as f:
            return f.read().splitlines()

    def calls_on(self, lines, path):
        """For each open of `path`: the calls on its descriptor until it is closed."""
        opens = []
        fd = None
        for line in lines:
            m = re.match(r'openat\(AT_FDCWD, "([^"]+)", .*\) = (\d+)', line)
            if m and m.group(1) == path:
                fd = m.group(2)
                opens.append([])
                continue
            if fd is None:
                continue
            if re.match(rf"close\({fd}\)", line):
                fd = None
            elif re.match(rf"(ioctl|write)\({fd},", line):
                opens[-1].append(line)
        return opens

    def test_dtr_and_rts_are_low_from_the_open_on_unless_raised(self):
        cases = [  # stored DTR, RTS (None: absent) -> the modem-line calls on each open
            (None, None, ["TIOCMBIC, [TIOCM_DTR|TIOCM_RTS]"]),
            ("0", "yes", ["TIOCMBIC, [TIOCM_DTR|TIOCM_RTS]"]),
            ("1", None, ["TIOCMBIC, [TIOCM_RTS]", "TIOCMBIS, [TIOCM_DTR]"]),
            (None, "1", ["TIOCMBIC, [TIOCM_DTR]", "TIOCMBIS, [TIOCM_RTS]"]),
        ]
        com2 = Radio()
        self.addCleanup(com2.close)
        for dtr, rts, wanted in cases:
            with self.subTest(DTR=dtr, RTS=rts):
                com = {k: v for k, v in (("DTR", dtr), ("RTS", rts)) if v is not None}
                app = self.start(com=com or {"ComPort": "1"}, ports={"COM1": self.radio.path, "COM2": com2.path})
                try:
                    self.check_opens(app, com2, wanted)
                finally:
                    self.finish(app)
                    com2.drain()

    def check_opens(self, app, com2, wanted):
        app.expand()

        def reopen_three_ways():
            app.click(*centre(COMBO1))  # choosing COM2
            time.sleep(0.3)
            app.key("Down", "Return")
            wait_for("ComPort=2", lambda: self.config.value("Com", "ComPort") == "2")
            app.click(*centre(TEXT1))  # a keystroke in the settings field, then leaving it
            app.key("End", "BackSpace", "1", "Tab")
            wait_for("the settings typed", lambda: self.config.value("Com", "Settings") == "9600,n,8,1")

        opens = self.calls_on(self.trace_opens(app, reopen_three_ways), com2.path)
        self.assertGreaterEqual(len(opens), 3, "choosing, typing and leaving each open the line")
        for calls in opens:
            modem = [re.search(r"TIOCMBI[CS], \[[^\]]*\]", c).group(0) for c in calls if "TIOCMBI" in c]
            self.assertEqual(modem, wanted, calls)
            first_write = next((i for i, c in enumerate(calls) if c.startswith("write")), len(calls))
            first_modem = next(i for i, c in enumerate(calls) if "TIOCMBI" in c)
            self.assertLess(first_modem, first_write, "the lines are set before anything is written")
        app.send(0, 1)
        com2.expect(TX)  # a device without modem lines still opens


class CutCommands(ProgramTest):
    def test_a_command_cut_by_a_stalled_line_is_closed_before_the_next_one(self):
        cases = [  # room left, the request cut there, the request after; the radio's bytes from the cut on
            (1, (0, 0), (0, 0), b"R;RX;"),
            (2, (0, 1), (0, 0), b"TX;RX;"),
            (2, (0, 0), (0, 1), b"RX;TX;"),
        ]
        app = self.start()
        self.assertSendsAndShows(app, 0, 1, TX, RED)
        received = TX
        for room, cut, after, tail in cases:
            with self.subTest(room=room, cut=cut, after=after):
                received += leave_room(self.radio.master, self.radio.line, room)
                self.assertEqual(app.send(*cut).returncode, 0)
                time.sleep(1.0)  # the write gives up within its time limit
                received += self.radio.drain()
                app.wait_lamp(RED if radio_state(received) == "TX" else GREEN)
                self.assertEqual(app.send(*after).returncode, 0)
                time.sleep(QUIET)
                received += self.radio.drain()
                self.assertTrue(received.endswith(tail), f"the radio's last bytes: {received[-12:]!r}")
                self.assertEqual(radio_state(received), "TX" if after[1] == 1 else "RX")
                app.wait_lamp(RED if after[1] == 1 else GREEN)


if __name__ == "__main__":
    unittest.main()
