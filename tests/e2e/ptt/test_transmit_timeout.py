"""The transmit time-out (off unless chosen): a lamp red with no transmit request for that long sends
"RX;"; a host that keeps asking keeps the radio keyed; a stored value the menu does not offer is off."""
import time

from behaviour import BehaviourTest
from host_requests import RX, TX
from window_layout import GREEN, RED



class TransmitTimeout(BehaviourTest):
    def start_with(self, timeout):
        # A minute lasts the driver's short test minute: long enough for a request to be sent and seen.
        self.minute = self.driver.minute_ms / 1000
        return self.start(stored={("Com", "TxTimeout"): timeout},
                          env={"TAVILO_TEST_MINUTE_MS": str(self.driver.minute_ms)})

    def test_a_host_that_goes_quiet_gets_its_radio_back_to_receive(self):
        program = self.start_with("1")
        recorder = self.record()
        self.assertReached(program.send(0, 1))
        recorder.expect(TX)
        sent = recorder.last_byte_at
        self.assertLamp(program, RED)
        recorder.expect(RX, timeout=5, quiet=self.driver.quiet)
        self.assertGreaterEqual(recorder.last_byte_at - sent, self.minute * 0.8, "the time-out came too soon")
        self.assertLamp(program, GREEN)
        self.assertStored("Com", "TxTimeout", "1")

    def test_a_host_that_keeps_asking_keeps_the_radio_keyed(self):
        program = self.start_with("1")
        recorder = self.record()
        for _ in range(8):  # three periods of requests, each well inside one period
            program.send(0, 1)
            time.sleep(self.minute / 2.5)
        recorder.expect(TX * 8)
        recorder.expect(RX, timeout=5, quiet=self.driver.quiet)
        self.assertLamp(program, GREEN)

    def test_a_value_the_menu_does_not_offer_is_off_and_stays_as_stored(self):
        for stored in ("4", "abc"):
            with self.subTest(TxTimeout=stored):
                program = self.start_with(stored)
                self.transmit(program)
                self.assertRadioSilent(within=3 * self.minute)
                self.assertStored("Com", "TxTimeout", stored)
                self.finish(program)
