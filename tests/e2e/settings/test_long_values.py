"""Stored values far longer than any the program stores: one beyond the longest value (4,096 bytes, the
same rule on both programs) reads as a value that cannot be read, so its default stands in, and it stays
stored as it was until the user changes that setting; the longest value itself is read."""
import time

from behaviour import INVALID_SETTINGS, BehaviourTest
from host_requests import RX, TX
from window_layout import GREEN, RED, TEXT1

LONG = 100_000  # characters: far beyond anything a user types, and beyond a text field's usual limit
LONGEST_VALUE = 4096  # bytes
DEFAULT_LINE = (9600, "n", 8, False)
STARTS_WITHIN = 20  # seconds: a field of 300 KB would hold the window up for longer

# ComPort, Min and Top as stored: each far too long to be read; their defaults stand in (COM1, not
# minimized, not on top).
HUGE_NUMBERS = [
    ("1" + "0" * LONG, "1" + "0" * LONG, "1" + "0" * LONG),
    ("-" + "9" * LONG, "9" * LONG, "-" + "9" * LONG),
    ("1e" + "9" * LONG, "1e" + "9" * LONG, "1e" + "9" * LONG),
    ("2." + "0" * LONG, "1." + "0" * LONG, "1." + "0" * LONG),
]


def short(value):
    return value[:8] + "..."


class LongValues(BehaviourTest):
    def test_a_settings_string_longer_than_any_value_reads_as_unreadable_and_stays_stored(self):
        text = "9600,n,8," + "1" * (3 * LONG)
        started = time.monotonic()
        program = self.start(stored={("Com", "Settings"): text})
        self.assertLess(time.monotonic() - started, STARTS_WITHIN, "the window must come promptly")
        self.assertNoBox(program)
        self.assertEqual(self.radio.termios(), DEFAULT_LINE, "the default settings in force")
        self.assertControls(program, {"Text1.text": "9600,n,8,1"}, "the default stands in")
        self.assertStored("Com", "Settings", text, timeout=0)  # the default is not saved over it
        self.assertSendsAndShows(program, 0, 1, TX, RED)
        # The field shows the default: a key typed at its end is stored as the new text.
        self.expand(program)
        program.click(TEXT1)
        program.key("End")
        program.type("2")
        # New line settings under a keyed transmitter: it goes back to receive first.
        self.assertRadio(RX)
        self.assertLamp(program, GREEN)
        self.assertStored("Com", "Settings", "9600,n,8,12")
        program.key("Tab")
        self.dismissBox(program, INVALID_SETTINGS)
        self.assertEqual(self.radio.termios(), DEFAULT_LINE)
        self.assertSendsAndShows(program, 0, 1, TX, RED)

    def test_the_longest_value_is_read_and_one_byte_more_is_not(self):
        longest = "4800,n,8,1".ljust(LONGEST_VALUE)
        for settings, line in ((longest, (4800, "n", 8, False)), (longest + " ", DEFAULT_LINE)):
            with self.subTest(length=len(settings)):
                program = self.start(stored={("Com", "Settings"): settings})
                self.assertEqual(self.radio.termios(), line)
                self.assertSendsAndShows(program, 0, 1, TX, RED)
                self.finish(program)

    def test_huge_numbers_read_as_unreadable_values_and_stay_as_stored(self):
        com2 = self.driver.new_radio()
        for comport, minimized, top in HUGE_NUMBERS:
            with self.subTest(ComPort=short(comport), Min=short(minimized), Top=short(top)):
                stored = {("Com", "ComPort"): comport, ("Win", "Min"): minimized, ("Win", "Top"): top}
                program = self.start(stored=stored, ports={"COM1": self.radio, "COM2": com2})
                self.assertNoBox(program)
                state = program.state()
                self.assertEqual((state.minimized, state.on_top), (False, False), "not minimized, not on top")
                self.assertControls(program, {"Combo1.index": "0"}, "COM1 in the list")
                self.assertReached(program.send(0, 1))
                self.assertRadio(TX)
                self.assertRadioSilent(com2)
                self.assertLamp(program, RED)
                for (section, key), value in stored.items():
                    self.assertStored(section, key, value, timeout=0)
                self.assertTrue(program.alive())
                self.finish(program)
