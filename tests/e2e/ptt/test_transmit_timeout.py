"""The transmit time-out (off unless chosen): a lamp red with no transmit request for that long sends
"RX;", turns the lamp and the window's icons green and notes the time in the lamp's tooltip; a host that
keeps asking keeps the radio keyed; a receive request stops it; chosen in the menu while transmitting it
starts at once; a request served under a box of start-up counts as any other; a stored value the menu
does not offer is off and stays as stored."""
import re
import time

from behaviour import COM_PORT_ERROR, BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from window_layout import GREEN, RED, SHAPE1

LAMP_TOOLTIP = "Turns red on TX; Click to toggle TX state"
NOTE = re.compile(re.escape(LAMP_TOOLTIP) + r"\nTransmit time-out: sent RX; at (\d\d):(\d\d):(\d\d)")

# Stored values that leave the time-out off; the store keeps them as they were (None: nothing stored).
TIMEOUT_OFF = [None, "0", "4", "abc", ""]


def seconds_of_day(hours, minutes, seconds):
    return int(hours) * 3600 + int(minutes) * 60 + int(seconds)


class TransmitTimeout(BehaviourTest):
    def start_with(self, timeout):
        # A minute lasts the driver's short test minute: long enough for a request to be sent and seen.
        self.minute = self.driver.minute_ms / 1000
        stored = {} if timeout is None else {("Com", "TxTimeout"): timeout}
        return self.start(stored=stored, env={"TAVILO_TEST_MINUTE_MS": str(self.driver.minute_ms)})

    def assertIcons(self, program, colour, msg):
        name = "red" if colour == RED else "green"
        seen = []

        def shown():
            seen[:] = [program.icon_colours()]
            return set(seen[0].values()) == {name}
        try:
            wait_for(f"the window's icons {name}", shown, timeout=5, step=0.2)
        except AssertionError:
            self.fail(f"{msg}: the window's icons are {seen[0] if seen else None}, expected {name}")

    def assertTimedOut(self, program, recorder, keyed_at, msg):
        """RX; one period after the last transmit request, the lamp and the icons green, the tooltip's
        note with the time it was sent; when RX; came."""
        rx_at = recorder.wait_command(RX, keyed_at, self.minute + 5)
        self.assertIsNotNone(rx_at, f"{msg}: no RX; within {self.minute + 5:.1f} s of the last transmit request")
        waited = rx_at - keyed_at
        # A timer fires no earlier than asked, and late only by the machine's load: a time-out of twice
        # the period is wrong, not late.
        self.assertGreaterEqual(waited, self.minute - 0.05, f"{msg}: RX; came too soon")
        self.assertLess(waited, 2 * self.minute, f"{msg}: RX; came {waited:.2f} s after, not one period")
        self.assertLamp(program, GREEN)
        self.assertIcons(program, GREEN, msg)
        sent_at = time.localtime(time.time() - (time.monotonic() - rx_at))
        clock = seconds_of_day(sent_at.tm_hour, sent_at.tm_min, sent_at.tm_sec)

        def noted(tip):
            found = NOTE.fullmatch(tip.replace("\\n", "\n"))
            # Within a second of the clock, also across midnight.
            return found is not None and abs(seconds_of_day(*found.groups()) - clock) % 86399 <= 1
        self.assertTooltip(program, SHAPE1, noted,
                           f"{msg}: the note of RX; sent at {time.strftime('%H:%M:%S', sent_at)}")
        return rx_at

    def test_a_host_that_goes_quiet_gets_its_radio_back_to_receive(self):
        program = self.start_with("1")
        self.assertRadioSilent()  # at start-up
        recorder = self.record()
        self.assertReached(program.send(0, 1))
        tx_at = recorder.wait_command(TX, None, 5)
        self.assertIsNotNone(tx_at, "a transmit request: no TX; at the radio")
        self.assertLamp(program, RED)
        rx_at = self.assertTimedOut(program, recorder, tx_at, "one transmit request")
        time.sleep(3 * self.minute)
        self.assertEqual([command for _, command in recorder.commands()], [TX, RX], "nothing more after the time-out")
        self.assertStored("Com", "TxTimeout", "1")

    def test_a_host_that_keeps_asking_keeps_the_radio_keyed(self):
        program = self.start_with("1")
        recorder = self.record()
        count = 8  # about three and a half periods of requests, one every half period
        started = time.monotonic()
        result = program.send_every(0, 1, count, self.minute / 2)
        self.assertEqual(result.code, 0, f"{count} transmit requests: {result.out} {result.err}")
        keyed = recorder.commands(started)
        self.assertEqual([command for _, command in keyed], [TX] * count, "each request at the radio, and no RX;")
        gaps = [b[0] - a[0] for a, b in zip(keyed, keyed[1:])]
        self.assertLess(max(gaps), self.minute - 0.1, f"the requests came too far apart to keep it keyed: {gaps}")
        self.assertTimedOut(program, recorder, keyed[-1][0], "requests every half period")  # the last one counts

    def test_a_transmit_request_served_under_a_start_up_box_has_its_time_out_running(self):
        # The store refuses writes: start-up cannot store the port number and says "Com port error"
        # before the window shows, and the host is served meanwhile.
        self.store.write({("Com", "TxTimeout"): "1"})
        self.store.refuse_writes()
        self.minute = self.driver.minute_ms / 1000
        program = self.start(shown=False, env={"TAVILO_TEST_MINUTE_MS": str(self.driver.minute_ms)})
        box = self.assertBox(program, COM_PORT_ERROR, shown=False)
        recorder = self.record()
        self.assertReached(program.send(0, 1))
        tx_at = recorder.wait_command(TX, None, 5)
        self.assertIsNotNone(tx_at, "a transmit request under the box: no TX; at the radio")
        rx_at = recorder.wait_command(RX, tx_at, self.minute + 5)
        self.assertIsNotNone(rx_at, f"no RX; within {self.minute + 5:.1f} s of a transmit request under the box")
        waited = rx_at - tx_at
        self.assertGreaterEqual(waited, self.minute - 0.05, "RX; came too soon")
        self.assertLess(waited, 2 * self.minute, f"RX; came {waited:.2f} s after, not one period")
        program.dismiss(box)
        program.wait_shown()
        self.assertLamp(program, GREEN)
        self.assertEqual([command for _, command in recorder.commands()], [TX, RX], "nothing more")

    def test_the_tests_knob_never_makes_a_minute_shorter_than_100_ms(self):
        self.minute = 0.1
        program = self.start(stored={("Com", "TxTimeout"): "1"}, env={"TAVILO_TEST_MINUTE_MS": "1"})
        recorder = self.record()
        self.assertReached(program.send(0, 1))
        tx_at = recorder.wait_command(TX, None, 5)
        self.assertIsNotNone(tx_at, "a transmit request: no TX; at the radio")
        rx_at = recorder.wait_command(RX, tx_at, 5)
        self.assertIsNotNone(rx_at, "no RX; within 5 s of the transmit request")
        self.assertGreaterEqual(rx_at - tx_at, 0.09, "a minute of 1 ms asked for, and one of 100 ms in force")
        self.assertLamp(program, GREEN)

    def test_a_receive_request_stops_the_time_out(self):
        program = self.start_with("1")
        recorder = self.record()
        before = time.monotonic()
        self.assertReached(program.send_many([(0, 1), (0, 0)]))
        time.sleep(4 * self.minute)
        self.assertEqual([command for _, command in recorder.commands(before)], [TX, RX],
                         "transmit, then receive, then four periods")
        self.assertLamp(program, GREEN)

    def test_chosen_in_the_menu_while_transmitting_it_starts_at_once(self):
        program = self.start_with(None)
        self.transmit(program)
        recorder = self.record()
        chosen_at = program.choose_in_menu("Transmit time-out", "1 minute")
        self.assertTimedOut(program, recorder, chosen_at, "1 minute chosen while transmitting")
        self.assertStored("Com", "TxTimeout", "1")

    def test_a_value_the_menu_does_not_offer_is_off_and_stays_as_stored(self):
        for stored in TIMEOUT_OFF:
            with self.subTest(TxTimeout=stored):
                program = self.start_with(stored)
                self.transmit(program)
                self.assertRadioSilent(within=4 * self.minute)
                self.assertLamp(program, RED)  # still transmitting
                self.assertStored("Com", "TxTimeout", stored)
                program.close()
                program.wait_ended()
                self.assertRadio(RX)  # closing while transmitting
                self.finish(program)
