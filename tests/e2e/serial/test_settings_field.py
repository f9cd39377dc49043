"""The line settings: stored ones are in force on the line, stored ones the line rejects wait silently
in the field; each key typed in the settings field is stored and tried on the line at once, and leaving
the field with settings the line rejects says "Invalid comport settings" while the settings in force stay,
and the host is served while that box waits. Leaving the field under a keyed radio sends "RX;" first, at
the settings in force, which may not be those it applies. A press that leaves the field shows that box before it acts:
a click on a control acts only after OK, a press released off its control is no click at all."""
import time

from behaviour import COM_PORT_ERROR, INVALID_SETTINGS, REJECTED, BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from window_layout import CHECK2, COMMAND1, COMPACT_CLIENT_TWIPS, GREEN, RED, TEXT1, px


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
        self.assertRadio(RX)  # leaving the field under a red lamp releases the radio first
        self.assertLamp(program, GREEN)
        self.assertSendsAndShows(program, 0, 1, TX, RED)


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
        self.assertLine((4800, "n", 8, False))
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
        self.assertRadio(RX)  # leaving the field under a red lamp releases the radio first
        # The port was opened again before the box: the host's requests reach the radio while it waits.
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX)
        program.dismiss(box)
        self.assertLamp(program, RED)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False), "the settings in force before")
        self.assertStored("Com", "Settings", REJECTED, timeout=0)
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)

    def test_leaving_the_field_under_a_keyed_radio_releases_it_at_the_settings_in_force(self):
        # The store refuses the keystrokes' saves: the typed 4800 is in force, 9600 stays stored, and
        # leaving the field applies 9600 again. The radio, keyed at 4800, is told to receive at 4800.
        self.store.write({("Com", "Settings"): "9600,n,8,1"})
        self.store.refuse_writes()
        program = self.start(shown=False)
        self.dismissBox(program, COM_PORT_ERROR, shown=False)  # start-up cannot store the port number
        program.wait_shown()
        self.expand(program)
        self.select_the_field(program)
        program.type("4800,n,8,1")
        wait_for("the typed settings in force", lambda: self.radio.termios()[0] == 4800, timeout=10, step=0.1)
        self.radio.drain()
        self.transmit(program)
        program.key("Tab")
        self.assertNoBox(program)
        self.assertRadio(RX)
        self.assertLamp(program, GREEN)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False), "the stored settings applied again")
        self.assertStored("Com", "Settings", "9600,n,8,1", timeout=0)
        self.assertSendsAndShows(program, 0, 1, TX, RED)


# Presses that move the focus out of the field: the control pressed, whether the release is on it (a
# click) or off it, and the window (panel open, Top ticked) under the box and after OK.
LEAVING_PRESSES = [
    ("a click on the panel button", COMMAND1, "Command1", True, (True, False), (False, False)),
    ("a click on Top", CHECK2, "Check2", True, (True, False), (True, True)),
    ("a press on the panel button, released off it", COMMAND1, "Command1", False, (True, False), (True, False)),
]
OFF_EVERY_CONTROL = (1, 1)


class LeavingPresses(BehaviourTest):
    def shows(self, program, panel_open, top):
        """The window's state against (panel open, Top ticked): the client width and being on top, and the
        controls that tell the same where they can be read. A list of what differs."""
        state = program.state()
        width = self.expanded_client(program) if panel_open else px(COMPACT_CLIENT_TWIPS)
        differs = []
        if state.client_width != width:
            differs.append(f"client width {state.client_width}, not {width}")
        if state.on_top != top:
            differs.append(f"{'' if state.on_top else 'not '}on top")
        ok, controls = self.readable("controls", program.controls)
        if ok:
            wanted = {"Command1.text": "&Less<<" if panel_open else "&More>>",
                      "Text1.enabled": "1" if panel_open else "0", "Check2.check": "1" if top else "0"}
            differs += [f"{k}={controls.get(k)!r}, not {v!r}" for k, v in wanted.items() if controls.get(k) != v]
        return differs

    def assertShows(self, program, window, msg, timeout=5.0):
        seen = []

        def as_wanted():
            seen[:] = self.shows(program, *window)
            return not seen
        try:
            wait_for(msg, as_wanted, timeout, step=0.2)
        except AssertionError:
            self.fail(f"{msg}: {'; '.join(seen)}")

    def test_a_press_that_leaves_the_field_shows_the_box_before_it_acts(self):
        for what, box, name, click, under, after in LEAVING_PRESSES:
            with self.subTest(what):
                program = self.start(stored={})
                try:
                    self.leave_the_field(program, what, box, name, click, under, after)
                finally:
                    self.finish(program)  # a row that failed leaves no program holding the port

    def leave_the_field(self, program, what, box, name, click, under, after):
        self.type_rejected_settings(program)
        if click:
            program.click(box)
        else:
            program.press(box)
            self.assertNoBox(program, within=1.5)  # while the press is held
            self.assertControls(program, {"focus": name}, f"{what}: the press took the focus")
            program.hover(OFF_EVERY_CONTROL)
            program.release()
        shown = self.assertBox(program, INVALID_SETTINGS)
        self.assertShows(program, under, f"{what}: under the box, nothing acted yet", timeout=0)
        program.dismiss(shown)
        time.sleep(0.5)  # time for a click to act, where none may
        self.assertShows(program, after, f"{what}: after the box")
        self.assertNoBox(program)  # one box only
        self.transmit(program)
        program.close()
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadio(RX)  # closing while transmitting
