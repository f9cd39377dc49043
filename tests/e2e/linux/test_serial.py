"""The Linux program's own serial line: a device locked with flock is not shared, DTR and RTS are set on
every open before anything is written (the calls the line makes, through strace: a pseudo-terminal has no
modem lines), a port that would not open is told on standard error with its cause, and [Ports] entries
that lead nowhere."""
import fcntl
import grp
import os
import re
import select
import signal
import subprocess
import tempfile
import time

from behaviour import COM_PORT_ERROR, BehaviourTest
from driver import wait_for
from host_requests import TX
from window_layout import GREEN, TEXT1

LONG = 100_000


class Exclusive(BehaviourTest):
    def test_a_port_locked_by_another_program_is_not_shared(self):
        holder = os.open(self.radio.path, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, holder)
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)  # as pyserial's exclusive mode does
        program = self.start(shown=False)
        self.dismissBox(program, COM_PORT_ERROR)
        program.wait_shown()
        program.send(0, 1)
        self.assertRadioSilent()


class ModemLineCalls(BehaviourTest):
    def trace_opens(self, program, action):
        """The calls the program makes on the radio's line while `action` reopens it, through strace."""
        out = tempfile.NamedTemporaryFile(prefix="tavilo-strace-", suffix=".txt", delete=False)
        out.close()
        self.addCleanup(os.remove, out.name)
        tracer = subprocess.Popen(["strace", "-p", str(program.process.pid), "-e", "trace=openat,ioctl,write,close",
                                   "-o", out.name], stderr=subprocess.PIPE, text=True)
        try:
            ready, _, _ = select.select([tracer.stderr], [], [], 10)
            said = tracer.stderr.readline() if ready else ""
            self.assertIn("attached", said, "strace could not attach")
            action()
            time.sleep(self.driver.quiet)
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
        com2 = self.driver.new_radio()
        for dtr, rts, wanted in cases:
            with self.subTest(DTR=dtr, RTS=rts):
                stored = {("Com", k): v for k, v in (("DTR", dtr), ("RTS", rts)) if v is not None}
                program = self.start(stored=stored, ports={"COM1": self.radio, "COM2": com2})
                try:
                    self.check_opens(program, com2, wanted)
                finally:
                    self.finish(program)
                    com2.drain()

    def check_opens(self, program, com2, wanted):
        self.expand(program)

        def reopen_three_ways():
            self.choose_port(program, "Down")
            self.assertStored("Com", "ComPort", "2")
            program.click(TEXT1)  # a keystroke in the settings field, then leaving it
            program.key("End", "BackSpace", "1", "Tab")
            self.assertStored("Com", "Settings", "9600,n,8,1")

        opens = self.calls_on(self.trace_opens(program, reopen_three_ways), com2.path)
        self.assertGreaterEqual(len(opens), 3, "choosing, typing and leaving each open the line")
        for calls in opens:
            modem = [re.search(r"TIOCMBI[CS], \[[^\]]*\]", c).group(0) for c in calls if "TIOCMBI" in c]
            self.assertEqual(modem, wanted, calls)
            first_write = next((i for i, c in enumerate(calls) if c.startswith("write")), len(calls))
            first_modem = next(i for i, c in enumerate(calls) if "TIOCMBI" in c)
            self.assertLess(first_modem, first_write, "the lines are set before anything is written")
        program.send(0, 1)
        self.assertRadio(TX, com2)  # a device without modem lines still opens


class PortMap(BehaviourTest):
    def test_a_port_that_would_not_open_is_told_on_standard_error_with_its_cause(self):
        program = self.start(ports={"COM1": self.radio, "COM2": "/nonexistent/ttyUSB7"})
        self.expand(program)
        self.choose_port(program, "Down")
        self.dismissBox(program, COM_PORT_ERROR)
        wait_for("the line on standard error",
                 lambda: "tavilo-ptt: COM2 (/nonexistent/ttyUSB7) could not be opened: it does not exist"
                 in program.output())
        program.send(0, 1)
        self.assertRadioSilent()

    def test_permission_denied_names_a_group_only_where_joining_it_gives_access(self):
        udev = ': a udev rule can change that (GROUP="dialout", MODE="0660"), then join that group'
        cases = [  # the device's group and mode -> the advice after "permission denied. "
            ("root", 0o600, "Only root may read and write it (owner root, group root, mode 0600)" + udev),
            ("root", 0o660, "Only root and the root group may read and write it (owner root, group root, "
                            "mode 0660)" + udev),
            ("dialout", 0o640, "Only root may read and write it (owner root, group dialout, mode 0640)" + udev),
            ("dialout", 0o660, "Join the dialout group (sudo adduser $USER dialout), then log in again"),
        ]
        if os.geteuid() != 0:
            self.skipTest("giving the radio's line to root needs root")
        path = self.radio.path
        for group, mode, advice in cases:
            with self.subTest(group=group, mode=oct(mode)):
                try:
                    gid = grp.getgrnam(group).gr_gid
                except KeyError:
                    self.skipTest(f"this machine has no {group} group")
                os.chown(path, 0, gid)
                os.chmod(path, mode)
                self.store.map_ports(self.driver.port_map({"COM1": path}))
                program = self.driver.launch_as_another_user(shown=False)  # a user of no group
                self.dismissBox(program, COM_PORT_ERROR, shown=False)
                wanted = f"tavilo-ptt: COM1 ({path}) could not be opened: permission denied. {advice}\n"
                wait_for("the reason on standard error", lambda: wanted in program.output(), timeout=5)
                self.finish(program)

    def test_a_port_path_of_100_kb_is_a_port_that_does_not_open(self):
        program = self.start(ports={"COM1": "/dev/" + "x" * LONG}, shown=False)
        self.dismissBox(program, COM_PORT_ERROR, shown=False)  # the box comes before the window
        program.wait_shown()
        self.assertStored("Com", "ComPort", "1")
        program.send(0, 1)
        time.sleep(self.driver.quiet)
        self.assertLamp(program, GREEN)
        self.assertTrue(program.alive())

    def test_the_port_map_is_read_and_never_written(self):
        program = self.start()
        self.transmit(program)
        self.assertEqual(self.store.section("Ports"), self.store.ports, "the program must not touch [Ports]")
