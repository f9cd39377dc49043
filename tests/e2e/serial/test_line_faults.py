"""A line that fails under the program: the device vanishes, or is pulled out and plugged in again (also
in the middle of a flood), or stops taking bytes, whole or part-way through a command. The program lives
on, the lamp shows what the radio was last told in full, and a cut command is discarded, never completed,
before the next."""
import time

from behaviour import COM_PORT_ERROR, BehaviourTest, colour_of
from driver import wait_for
from host_requests import RX, TX, commands, flood_pairs, ignored
from stalled_line import leave_room, radio_state, stall
from window_layout import GREEN, RED, SHAPE1

FLOOD_COUNT = 20_000
ANSWERED_WITHIN = 4.5  # seconds: the host is answered although the write gives up only after its time limit


class LineGoesAway(BehaviourTest):
    def test_a_vanished_device_fails_the_write_and_the_program_lives_on(self):
        program = self.start()
        self.transmit(program)
        self.radio.vanish()
        for state in (0, 1, 0):
            self.assertReached(program.send(0, state))
        time.sleep(self.driver.quiet)
        self.assertTrue(program.alive())
        self.assertLamp(program, RED)  # the last command that went out was "TX;"

    def test_a_line_that_goes_away_and_comes_back_opens_when_chosen_again(self):
        # COM1 names the device through a link, as /dev/serial/by-id/ does for a USB adapter.
        com2 = self.driver.new_radio()
        line = self.driver.unpluggable(self.radio)
        program = self.start(ports={"COM1": line, "COM2": com2})
        self.transmit(program)

        line.pull()
        for state in (0, 1, 0):
            self.assertReached(program.send(0, state))
        time.sleep(self.driver.quiet)
        self.assertTrue(program.alive())
        self.assertLamp(program, RED)  # the lamp shows the last command that went out
        self.assertNoBox(program)

        # Chosen again while it is still gone: the port cannot open.
        self.expand(program)
        self.choose_port(program, "Down")
        self.assertStored("Com", "ComPort", "2")
        self.choose_port(program, "Up")
        self.assertRadio(RX, com2)  # leaving COM2 under a red lamp sends its radio to receive first
        self.dismissBox(program, COM_PORT_ERROR)
        self.assertStored("Com", "ComPort", "1")
        self.assertLamp(program, GREEN)
        program.send(0, 1)
        time.sleep(self.driver.quiet)
        self.assertLamp(program, GREEN)  # a request that cannot go out leaves the lamp

        # The adapter is back, at another pseudo-terminal behind the same name; choosing COM1 opens it.
        back = self.driver.new_radio()
        line.plug(back)
        self.choose_port(program, "Down")
        self.assertStored("Com", "ComPort", "2")
        self.choose_port(program, "Up")
        self.assertStored("Com", "ComPort", "1")
        self.assertNoBox(program)
        self.assertReached(program.send(0, 0))
        self.assertRadio(RX, back)
        self.assertLamp(program, GREEN)
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX, back)
        self.assertLamp(program, RED)
        self.assertRadioSilent(com2)
        self.assertTrue(program.alive())

    def test_a_line_pulled_out_during_a_flood_keeps_what_arrived_in_order(self):
        program = self.start()
        pairs = flood_pairs(FLOOD_COUNT, seed=3, ignored=ignored(self.driver.message_bits))
        expected = commands(pairs)
        recorder = self.radio.record()
        self.addCleanup(recorder.stop)
        sender = program.send_in_background(pairs)
        self.addCleanup(sender.kill)
        wait_for("the flood to be under way", lambda: len(recorder.received()) >= 3000, timeout=60, step=0.001)
        recorder.stop()
        got = recorder.received()
        self.radio.close()
        self.assertLess(len(got), len(expected), "the line must go while the flood is still on")
        # What reached the radio is the start of the flood, whole commands, nothing doubled or reordered.
        self.assertEqual(got, expected[:len(got)])
        # The rest of the flood meets a dead line; the host is answered all through, and the window goes
        # on answering the user.
        self.assertReached(sender.wait(timeout=180))
        self.assertTrue(program.alive())
        self.expand(program)
        self.assertIn(program.lamp(), (RED, GREEN))


# Room left on the line, the request cut there, the request after; the radio's bytes from the cut on. The
# next command comes after "??;", which makes any fragment a command the radio ignores: a cut "TX" is
# never completed, not even by a transmit request.
CUTS = [
    (1, (0, 0), (0, 0), b"R??;RX;"),
    (2, (0, 1), (0, 0), b"TX??;RX;"),
    (1, (0, 1), (0, 0), b"T??;RX;"),
    (2, (0, 0), (0, 1), b"RX??;TX;"),
    (2, (0, 1), (0, 1), b"TX??;TX;"),
]


class StalledLine(BehaviourTest):
    def send_timed(self, program, request):
        started = time.monotonic()
        self.assertReached(program.send(*request))
        took = time.monotonic() - started
        self.assertLess(took, ANSWERED_WITHIN, f"the host waited {took:.1f} s for a write on a stalled line")
        return took

    def test_a_line_that_takes_no_more_keeps_the_lamp_and_says_why(self):
        program = self.start()
        self.assertGreater(stall(self.radio.line), 0, "the line could not be filled")
        self.send_timed(program, (0, 1))
        self.assertLamp(program, GREEN)  # a write that timed out keeps the lamp
        self.assertTooltip(program, SHAPE1, lambda tip: "was not sent" in tip, "the lamp's tooltip after a timed-out write")
        self.radio.drain(quiet=0.5)
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX)
        self.assertLamp(program, RED)

    def test_a_command_cut_by_a_stalled_line_is_closed_before_the_next_one(self):
        program = self.start()
        self.transmit(program)
        received = TX
        for room, cut, after, tail in CUTS:
            with self.subTest(room=room, cut=cut, after=after):
                received += leave_room(self.radio.master, self.radio.line, room)
                took = self.send_timed(program, cut)
                print(f"\nroom {room}, {cut} cut: the host was answered after {took:.2f} s")
                time.sleep(1.0)  # the write gives up within its time limit
                received += self.radio.drain(quiet=0.5)
                fragment = (TX if cut[1] == 1 else RX)[:room]
                self.assertTrue(received.endswith(fragment),
                                f"the line took {fragment!r} and stalled; the radio got {received[-12:]!r}")
                self.assertLamp(program, colour_of(radio_state(received)))
                self.assertReached(program.send(*after))
                time.sleep(self.driver.quiet)
                received += self.radio.drain(quiet=0.5)
                self.assertTrue(received.endswith(tail), f"the radio's last bytes: {received[-12:]!r}, expected {tail!r}")
                self.assertEqual(radio_state(received), "TX" if after[1] == 1 else "RX")
                self.assertLamp(program, colour_of(after[1]))
