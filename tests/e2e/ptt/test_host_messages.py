"""The host's message: each request writes its command and sets the lamp, every boundary value of its two
parameters at the width the message carries, requests to ignore, and every copy of the program reached."""
import itertools

from behaviour import BehaviourTest, colour_of
from host_requests import RX, TX, boundary_values, command, ignored
from window_layout import GREEN, RED

BIG = 2 ** 32
# function, state, bytes on the line, lamp afterwards; in this order, each row after the one before
REQUESTS = [
    (0, 1, TX, RED),
    (0, 1, TX, RED),
    (0, BIG, b"", RED),        # state 0 only if cut to 32 bits
    (BIG, 0, b"", RED),        # function 0 only if cut to 32 bits
    (1, 1, b"", RED),
    (-1, 0, b"", RED),
    (0, 2, b"", RED),
    (0, -1, b"", RED),
    (5, 0, b"", RED),
    (0, 0, RX, GREEN),
    (0, 0, RX, GREEN),
    (0, BIG + 1, b"", GREEN),  # state 1 only if cut to 32 bits
    (0, -BIG, b"", GREEN),
    (2 ** 31 - 1, 1, b"", GREEN),
    (0, -2 ** 31, b"", GREEN),
    (0, 1, TX, RED),
]


def fits(value, bits):
    return -2 ** (bits - 1) <= value < 2 ** (bits - 1)


class HostMessages(BehaviourTest):
    def test_each_request_writes_its_command_and_sets_the_lamp(self):
        # Values wider than the message are left out where the sender cannot send them at all.
        bits = self.driver.message_bits
        program = self.start()
        self.assertLamp(program, GREEN)
        for function, state, line, colour in [r for r in REQUESTS if fits(r[0], bits) and fits(r[1], bits)]:
            with self.subTest(function=function, state=state):
                self.assertReached(program.send(function, state))
                self.assertRadio(line)
                self.assertLamp(program, colour)

    def test_the_sender_reaches_every_copy_by_its_title(self):
        first = self.start()
        second, second_radio = self.driver.start_second_copy()
        self.assertReached(self.driver.sender("0", "1"), windows=2)
        self.assertRadio(TX)
        self.assertRadio(TX, second_radio)
        self.assertLamp(first, RED)
        self.assertLamp(second, RED)


class BoundaryValues(BehaviourTest):
    def test_every_boundary_value_of_function_and_state(self):
        program = self.start()
        self.assertLamp(program, GREEN)
        recorder = self.record()
        values = boundary_values(self.driver.message_bits)
        for i, (function, state) in enumerate(itertools.product(values, values)):
            with self.subTest(function=function, state=state):
                before = i % 2  # half the cases meet a red lamp, half a green one
                after = state if command(function, state) else before
                # Between two requests of known effect, any byte the request writes shows in its place,
                # and the second one tells when the program is done with it.
                self.assertReached(program.send_many([(0, before), (function, state), (0, after)]))
                recorder.expect(command(0, before) + command(function, state) + command(0, after))
                self.assertLamp(program, colour_of(after))
        recorder.expect(b"", quiet=self.driver.quiet)

    def test_ignored_requests_leave_either_lamp_colour_as_it_is(self):
        program = self.start()
        recorder = self.record()
        for state in (1, 0):
            with self.subTest(lamp=colour_of(state)):
                self.assertReached(program.send(0, state))
                recorder.expect(command(0, state))
                self.assertLamp(program, colour_of(state))
                self.assertReached(program.send_many(ignored(self.driver.message_bits)))
                recorder.expect(b"", quiet=self.driver.quiet)
                self.assertEqual(program.lamp(), colour_of(state))
        self.assertTrue(program.alive())
