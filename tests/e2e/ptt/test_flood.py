"""Floods of host messages: 10,000 back to back, mixed with requests to ignore, arrive at the radio as
exactly the matching commands in order; also while a message box is open, and at two copies at once."""
import sys
import time

from behaviour import COM_PORT_ERROR, BehaviourTest, colour_of
from host_requests import RX, commands, flood_pairs, ignored, last_state
from pty_recorder import first_difference
from window_layout import GREEN, RED

FLOOD_COUNT = 10_000


class Flood(BehaviourTest):
    def test_ten_thousand_messages_back_to_back_arrive_in_order(self):
        program = self.start()
        self.assertLamp(program, GREEN)
        pairs = flood_pairs(FLOOD_COUNT, seed=20261222, ignored=ignored(self.driver.message_bits))
        # Ends on transmit, then requests that must not undo it (the widest one the message carries).
        pairs[-3:] = [(0, 1), (1, 0), (0, 2 ** 32 if self.driver.message_bits == 64 else 2)]
        expected = commands(pairs)
        self.assertGreater(len(expected), FLOOD_COUNT * 3 // 2, "the flood must be mostly commands")

        recorder = self.record()
        started = time.monotonic()
        self.assertReached(program.send_many(pairs))
        handed_over = time.monotonic() - started
        # Fails with a count if a command is lost, doubled or out of place.
        got = recorder.wait_bytes(len(expected), timeout=120)
        arrived = (recorder.last_byte_at or time.monotonic()) - started
        time.sleep(self.driver.quiet)
        got += recorder.take()
        if got != expected:
            self.fail(first_difference(got, expected))
        print(f"\nflood: {FLOOD_COUNT} messages ({len(expected) // 3} commands) handed over by one sender in "
              f"{handed_over:.2f} s, the last command at the radio after {arrived:.2f} s", file=sys.stderr)
        self.assertLamp(program, RED)
        self.assertTrue(program.alive())
        # The program still answers one message at a time.
        self.assertReached(program.send(0, 0))
        recorder.expect(RX, quiet=self.driver.quiet)
        self.assertLamp(program, GREEN)

    def test_a_flood_while_the_com_port_error_box_is_open(self):
        # A store that cannot be written: saving the port fails, so "Com port error" comes up during
        # start-up with the line open. The box's own event loop serves the host.
        self.store.write({("Com", "Settings"): "9600,n,8,1", ("Com", "ComPort"): "1"})
        self.store.refuse_writes()
        program = self.start(shown=False)
        box = self.assertBox(program, COM_PORT_ERROR, shown=False)
        pairs = flood_pairs(2000, seed=7, ignored=ignored(self.driver.message_bits))
        recorder = self.record()
        self.assertReached(program.send_many(pairs))
        recorder.expect(commands(pairs), timeout=60, quiet=self.driver.quiet)
        self.assertEqual([b.handle for b in program.boxes()], [box.handle], "the box is still open")
        program.dismiss(box)
        program.wait_shown()
        self.assertLamp(program, colour_of(last_state(pairs)))

    def test_a_flood_reaches_two_copies_alike(self):
        first = self.start()
        second, second_radio = self.driver.start_second_copy()
        pairs = flood_pairs(2000, seed=11, ignored=ignored(self.driver.message_bits))
        recorders = [self.record(), self.record(second_radio)]
        self.assertReached(self.driver.sender_lines("".join(f"{f} {s}\n" for f, s in pairs)), windows=2)
        for recorder in recorders:
            recorder.expect(commands(pairs), timeout=60, quiet=self.driver.quiet)
        for program in (first, second):
            self.assertLamp(program, colour_of(last_state(pairs)))
