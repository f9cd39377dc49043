"""The line settings: stored ones are in force on the line, stored ones the line rejects wait silently
in the field; each key typed in the settings field is stored and tried on the line at once, and leaving
the field with settings the line rejects says "Invalid comport settings" while the settings in force stay,
and the host is served while that box waits."""
from behaviour import INVALID_SETTINGS, REJECTED, BehaviourTest
from host_requests import RX, TX
from window_layout import GREEN, RED, TEXT1


class LineSettings(BehaviourTest):
    def test_stored_settings_are_in_force_on_the_line(self):
        # A pseudo-terminal keeps only 8 data bits and no parity, so the line tells baud and stop bits.
        program = self.start(stored={("Com", "Settings"): "4800,n,8,2"})
        self.assertEqual(self.radio.termios(), (4800, "n", 8, True))
        self.transmit(program)

    def test_stored_settings_the_line_rejects_are_shown_and_kept_and_say_nothing_until_the_field_is_left(self):
        # As the program itself left them after a rejected text was typed.
        program = self.start(stored={("Com", "Settings"): REJECTED})
        self.assertNoBox(program)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False), "the line at its default settings")
        self.assertStored("Com", "Settings", REJECTED, timeout=0)
        self.assertControls(program, {"Text1.text": REJECTED}, "the settings field")
        self.transmit(program)
        # Leaving the field checks the text it holds.
        self.expand(program)
        program.click(TEXT1)
        program.key("Tab")
        self.dismissBox(program, INVALID_SETTINGS)
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)


class SettingsField(BehaviourTest):
    def select_the_field(self, program):
        program.click(TEXT1)
        program.key("End", "shift+Home")

    def test_each_key_typed_is_stored_and_leaving_valid_settings_is_silent(self):
        program = self.start()
        self.expand(program)
        self.select_the_field(program)
        typed = ""
        for key in "4800,n,8,1":
            program.type(key)
            typed += key
            self.assertStored("Com", "Settings", typed)
        program.key("Tab")
        self.assertNoBox(program)
        self.assertControls(program, {"focus": "Check1"}, "the focus after Tab from the settings field")
        self.assertEqual(self.radio.termios(), (4800, "n", 8, False))
        self.transmit(program)

    def test_leaving_rejected_settings_says_invalid_comport_settings_and_the_line_keeps_its_own(self):
        program = self.start()
        self.expand(program)
        self.transmit(program)
        self.select_the_field(program)
        program.type(REJECTED)
        self.assertRadio(RX)  # typing while transmitting: the radio goes back to receive first
        self.assertLamp(program, GREEN)
        self.assertStored("Com", "Settings", REJECTED)
        self.assertNoBox(program)  # typing alone shows nothing
        program.key("Tab")
        self.dismissBox(program, INVALID_SETTINGS)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False), "the settings in force before")
        self.assertStored("Com", "Settings", REJECTED)
        self.assertSendsAndShows(program, 0, 1, TX, RED)

    def test_the_host_is_served_while_the_invalid_settings_box_waits(self):
        program = self.start()
        self.type_rejected_settings(program)
        self.transmit(program)
        program.key("Tab")
        box = self.assertBox(program, INVALID_SETTINGS, shown=True)
        # The port was opened again before the box: the host's receive reaches the radio while it waits.
        self.assertReached(program.send(0, 0))
        self.assertRadio(RX)
        program.dismiss(box)
        self.assertLamp(program, GREEN)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False), "the settings in force before")
        self.assertStored("Com", "Settings", REJECTED, timeout=0)
        self.transmit(program)
