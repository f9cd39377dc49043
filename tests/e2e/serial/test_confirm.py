""""Confirm with the radio": off by default, and then the line carries the commands byte for byte as without
it; on (stored "1", or chosen in the menu), "IF;" follows each command, and a radio that does not answer,
will not leave transmit or will not transmit shows in the window's icon and the lamp's tooltip while the
lamp follows what was sent; a radio still transmitting after "RX;" is sent "RX;" once more, and a flood of
requests builds no backlog of queries."""
import time

from behaviour import BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from kenwood_radio import KenwoodRadio
from window_layout import GREEN, LABEL3, RED

QUERY = b"IF;"
CONFIRM_ON = {("Com", "Confirm"): "1"}


class Confirm(BehaviourTest):
    def assertMarked(self, program, marked, msg, timeout=5.0):
        """The window's icon carries the amber mark, or not, now or within the timeout."""
        try:
            wait_for(f"the icon {'with' if marked else 'without'} its mark", lambda: program.icon_marked() == marked,
                     timeout, step=0.1)
        except AssertionError:
            self.fail(f"{msg}: the icon is {'not ' if marked else ''}marked")

    def assertNote(self, program, note, msg):
        self.assertTooltip(program, LABEL3, lambda text: note in text, msg)

    def test_off_by_default_the_line_carries_only_the_commands(self):
        line = self.answering(KenwoodRadio())
        program = self.start()
        for state, command, colour in ((1, TX, RED), (0, RX, GREEN), (1, TX, RED), (0, RX, GREEN)):
            self.assertReached(program.send(0, state))
            self.assertLamp(program, colour)
        line.expect(TX + RX + TX + RX, quiet=1.0)
        self.assertMarked(program, False, "nothing is asked")
        self.assertIsNone(self.store.read("Com", "Confirm"), "start-up and requests store nothing")

    def test_on_the_query_follows_each_command_and_a_radio_that_agrees_changes_nothing(self):
        line = self.answering(KenwoodRadio())
        program = self.start(stored=CONFIRM_ON)
        for state, command, colour in ((1, TX, RED), (0, RX, GREEN)):
            self.assertReached(program.send(0, state))
            line.expect(command + QUERY, quiet=0.5)
            self.assertLamp(program, colour)
            self.assertMarked(program, False, "the radio agrees")

    def test_the_menu_turns_it_on_and_off_and_stores_the_choice(self):
        line = self.answering(KenwoodRadio())
        program = self.start()
        program.choose_in_menu("Confirm with the radio")
        self.assertStored("Com", "Confirm", "1")
        self.assertReached(program.send(0, 1))
        line.expect(TX + QUERY, quiet=0.5)
        program.choose_in_menu("Confirm with the radio")
        self.assertStored("Com", "Confirm", "0")
        self.assertReached(program.send(0, 0))
        line.expect(RX, quiet=1.0)
        self.finish(program)
        program = self.start()
        self.assertReached(program.send(0, 1))
        line.expect(TX, quiet=1.0)

    def test_a_silent_radio_shows_in_the_icon_and_tooltip_and_the_lamp_follows_what_was_sent(self):
        line = self.answering(KenwoodRadio(silent=True))
        program = self.start(stored=CONFIRM_ON)
        self.assertReached(program.send(0, 1))
        line.expect(TX + QUERY, quiet=0.5)
        self.assertLamp(program, RED)
        self.assertMarked(program, True, "no answer within the time allowed")
        self.assertNote(program, "The radio did not answer", "a radio that does not answer")
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        line.expect(RX + QUERY, quiet=0.5)
        self.assertLamp(program, GREEN)

    def test_a_radio_still_transmitting_after_rx_is_sent_rx_once_more_and_then_shown(self):
        radio = KenwoodRadio()
        line = self.answering(radio)
        program = self.start(stored=CONFIRM_ON)
        self.assertReached(program.send(0, 1))
        line.expect(TX + QUERY, quiet=0.3)
        radio.stays_transmitting = True
        self.assertReached(program.send(0, 0))
        line.expect(RX + QUERY + RX + QUERY, quiet=1.0)
        self.assertLamp(program, GREEN)
        self.assertMarked(program, True, "the radio still transmits")
        self.assertNote(program, "The radio is still transmitting", "a radio stuck in transmit")

    def test_a_radio_that_does_not_transmit_is_shown_and_never_keyed_on_its_word(self):
        radio = KenwoodRadio()
        radio.ignores_transmit = True
        line = self.answering(radio)
        program = self.start(stored=CONFIRM_ON)
        self.assertReached(program.send(0, 1))
        line.expect(TX + QUERY, quiet=1.0)  # no "TX;" on the radio's word alone
        self.assertLamp(program, RED)
        self.assertMarked(program, True, "the radio does not transmit")
        self.assertNote(program, "The radio is not transmitting", "a radio that would not key")

    def test_a_flood_of_requests_builds_no_backlog_of_queries(self):
        delay = 0.2
        line = self.answering(KenwoodRadio(delay=delay))
        program = self.start(stored=CONFIRM_ON)
        pairs = [(0, 1), (0, 0)] * 200
        began = time.monotonic()
        self.assertReached(program.send_many(pairs))
        took = time.monotonic() - began
        got = line.wait_bytes(len(pairs) * 3, timeout=60)
        time.sleep(3 * delay + 1.0)
        got += line.take()
        commands = got.replace(QUERY, b"")
        self.assertEqual(commands, (TX + RX) * 200, "every command, in order, whole")
        queries = got.count(QUERY)
        # One query on the line at a time, each ending with its answer: as many as answers fit in the
        # flood's time, and the last one after the flood.
        self.assertLessEqual(queries, took / delay + 3, f"{queries} queries for {len(pairs)} requests in {took:.1f} s")
        self.assertTrue(got.endswith(QUERY), "the last command was asked about")
        self.assertMarked(program, False, "the last query finds the radio receiving")
