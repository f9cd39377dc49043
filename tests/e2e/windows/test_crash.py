"""The Windows program's last nets: a crash (a fault anywhere in the process, or a call of the C runtime's
abort() as an uncaught C++ exception makes, each made here by the probe from outside) sends a keyed radio
"RX;" before the crash goes on, and sends nothing when the radio is not keyed; and under Wine a SIGSEGV,
SIGBUS or SIGILL from outside, which makes the program's wait for messages fail and so ends it, releases
the radio as every other end does."""
import signal

from behaviour import BehaviourTest
from host_requests import RX

# A fault ends the process with the exception's code, of which a Unix exit status keeps the low byte.
ACCESS_VIOLATION_STATUS = 0xC0000005 & 0xFF
# abort() ends it with the C runtime's 3.
ABORT_STATUS = 3
# How the probe crashes the program, and the status the process then ends with.
CRASHES = (("fault", ACCESS_VIOLATION_STATUS), ("abort", ABORT_STATUS))


class Crash(BehaviourTest):
    def test_a_crash_releases_a_keyed_radio_before_it_goes_on(self):
        for how, status in CRASHES:
            for keyed in (True, False):
                with self.subTest(crash=how, keyed=keyed):
                    self.crash_and_check(how, status, keyed)

    def crash_and_check(self, how, status, keyed):
        program = self.start()
        if keyed:
            self.transmit(program)
        self.assertEqual(program.probe(how).get("injected"), "1", f"a thread in the program that starts at {how}")
        self.assertEqual(program.wait_ended(timeout=60), status,
                         "the crash went on: the process ended with the crash's own status")
        if keyed:
            self.assertRadio(RX)
        self.assertRadioSilent()  # "RX;" once, and nothing for a radio that was not keyed
        self.finish(program)

    def test_a_failed_wait_for_messages_ends_the_program_releasing_the_radio(self):
        for number in (signal.SIGSEGV, signal.SIGBUS, signal.SIGILL):
            with self.subTest(signal=number.name):
                program = self.start()
                self.transmit(program)
                program.signal(number)
                program.wait_ended(timeout=60)
                self.assertRadio(RX)
                self.assertRadioSilent()
                self.finish(program)
