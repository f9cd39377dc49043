"""The Linux program's own endings and host link: every signal that would end it releases the transmitter
(also under a backlog of requests and under a message box), a fatal signal releases it too and still ends
the program by that signal, SIGPIPE does not end it, the X display going away ends it with "RX;" and the
port closed, and X11 client messages of another type or format write nothing."""
import signal
import time

from behaviour import INVALID_SETTINGS, BehaviourTest
from host_requests import RX, TX
from linux.driver import clear_stale_locks, lock_files
from linux.x11_tools import PrivateDisplay, RawClientMessages
from window_layout import GREEN, RED

BACKLOG = 20_000
ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, signal.SIGUSR1, signal.SIGUSR2,
                  signal.SIGALRM, signal.SIGXCPU, signal.SIGRTMIN + 2)
# Signals whose default is a core dump: a crash, an abort from a watchdog, a kill with one of them.
FATAL_SIGNALS = (signal.SIGABRT, signal.SIGBUS, signal.SIGSEGV, signal.SIGFPE, signal.SIGILL, signal.SIGTRAP,
                 signal.SIGSYS)


class Endings(BehaviourTest):
    def test_closing_the_window_frees_the_line_and_its_lock_file(self):
        for how in ("alt+F4", "the close button"):
            with self.subTest(closed_by=how):
                program = self.start()
                self.transmit(program)
                self.assertNotEqual(lock_files(self.radio), [])
                if how == "alt+F4":
                    program.activate()
                    program.key("alt+F4")
                else:
                    program.close()
                self.assertEqual(program.wait_ended(), 0)
                self.assertRadio(RX)
                self.assertEqual(lock_files(self.radio), [], "the lock file must go with the program")
                self.finish(program)

    def test_every_signal_that_would_end_the_program_releases_the_transmitter_and_the_lock(self):
        for number in ENDING_SIGNALS:
            with self.subTest(signal=number):
                program = self.start()
                self.transmit(program)
                self.assertNotEqual(lock_files(self.radio), [])
                program.signal(number)
                self.assertEqual(program.wait_ended(), 0)
                self.assertRadio(RX)
                self.assertEqual(lock_files(self.radio), [], "the lock file must go with the program")
                self.finish(program)

    def test_a_signal_to_a_receiving_program_writes_nothing(self):
        program = self.start()
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadioSilent()

    def test_a_fatal_signal_releases_the_transmitter_and_still_ends_the_program_by_that_signal(self):
        for number in FATAL_SIGNALS:
            with self.subTest(signal=number.name):
                program = self.start()
                self.transmit(program)
                program.signal(number)
                self.assertRadio(RX)
                self.assertEndedAsTheSignalEnds(program, number)
                self.finish(program)
                clear_stale_locks(self.radio)  # the process went without removing its lock file

    def test_a_fatal_signal_to_a_receiving_program_writes_nothing(self):
        program = self.start()
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)
        program.signal(signal.SIGSEGV)
        self.assertEndedAsTheSignalEnds(program, signal.SIGSEGV)
        self.assertRadioSilent()

    def assertEndedAsTheSignalEnds(self, program, number):
        """Ended as the signal would have ended it without the release: by the signal itself (its exit
        status, and its core dump where one is made), or where a sanitizer reports that signal, by the
        sanitizer's report."""
        code = program.wait_ended()
        if code == 1 and "Sanitizer:DEADLYSIGNAL" in program.output():
            return
        self.assertEqual(code, -number, program.output())

    def test_a_backlog_of_transmit_requests_then_the_end_leaves_receive_last(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                program = self.start()
                recorder = self.radio.record()
                self.assertReached(program.send_many([(0, 1)] * BACKLOG))
                program.signal(number)
                self.assertEqual(program.wait_ended(), 0)
                time.sleep(self.driver.quiet)
                got = recorder.take()
                recorder.stop()
                served = got[:-3].count(TX)
                self.assertEqual(got, TX * served + RX, "the closing \"RX;\" is the last command on the line")
                self.assertLess(served, BACKLOG, "the end must come before the backlog has been served")
                self.finish(program)

    def test_a_broken_pipe_does_not_end_the_program(self):
        program = self.start()
        self.transmit(program)
        program.signal(signal.SIGPIPE)
        time.sleep(self.driver.quiet)
        self.assertTrue(program.alive())
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)

    def test_ending_while_the_invalid_settings_box_waits_releases_the_transmitter(self):
        program = self.start()
        self.type_rejected_settings(program)
        self.transmit(program)
        program.key("Tab")
        self.assertBox(program, INVALID_SETTINGS)
        self.assertRadio(RX)  # leaving the field under a red lamp releases the radio first
        self.assertReached(program.send(0, 1))  # keyed again while the box waits (and hides the lamp)
        self.assertRadio(TX)
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadio(RX)


class Display(BehaviourTest):
    def test_a_display_that_goes_away_while_transmitting_gets_the_radio_back_to_receive(self):
        display = PrivateDisplay()
        self.addCleanup(display.close)
        program = self.start(shown=False)
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX)
        display.close()  # the X server ends, and with it the program's connection
        self.assertRadio(RX)
        program.process.wait(timeout=10)
        self.assertRadioSilent()

    def test_the_end_after_the_display_went_away_touches_no_window_and_closes_the_port(self):
        for run in range(3):
            with self.subTest(run=run):
                display = PrivateDisplay()
                self.addCleanup(display.close)
                program = self.start(shown=False)
                self.assertReached(program.send(0, 1))
                self.assertRadio(TX)
                display.close()
                self.assertRadio(RX)
                code = program.wait_ended()
                self.assertGreaterEqual(code, 0, f"the program crashed (signal {-code}):\n{program.output()}")
                self.assertEqual(lock_files(self.radio), [], "the port is closed, and its lock file gone")
                self.finish(program)


class ClientMessages(BehaviourTest):
    def test_client_messages_of_another_type_or_format_write_nothing(self):
        program = self.start()
        recorder = self.record()
        raw = RawClientMessages()
        self.addCleanup(raw.close)
        window = program.window()
        raw.send(window, "TAVILOFUNC", 32, [0, 1])  # the host's message itself, by this path too
        recorder.expect(TX)
        self.assertLamp(program, RED)
        # Each would read as function 0, state 0 (receive) if its type or format were not looked at.
        cases = [
            ("another type", "TAVILOFUNX", 32, [0, 0]),
            ("the name in other case", "tavilofunc", 32, [0, 0]),
            ("format 16", "TAVILOFUNC", 16, [0] * 10),
            ("format 8", "TAVILOFUNC", 8, [0] * 20),
        ]
        for name, type_name, format, data in cases:
            with self.subTest(message=name):
                raw.send(window, type_name, format, data)
                raw.send(window, "TAVILOFUNC", 32, [0, 1])  # known effect: shows when the first was served
                recorder.expect(TX)
                self.assertEqual(program.lamp(), RED)
        recorder.expect(b"", quiet=self.driver.quiet)
        self.assertTrue(program.alive())
