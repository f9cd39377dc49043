"""The window's menu on a right-click: each transmit time-out it offers is stored as chosen, DTR high and
RTS high flip their stored value and open the port again (a keyed radio is sent to receive first; raising
a line asks first, No by default, while the host is still served), About shows the program's name,
version, copyright, licence and where to report problems while the host is still served, and the check
marks show the stored values, read back at the next start."""
from behaviour import BehaviourTest, raise_question
from driver import TIMEOUT_MENU, wait_for
from host_requests import RX, TX
from project import about_text
from window_layout import GREEN, RED, SHAPE1, centre

# Name, version, copyright, licence and where to report problems.
ABOUT_TEXT = about_text()

# Each time-out the menu offers and what the store holds once it is chosen; in an order where each
# choice changes the one before.
TIMEOUT_CHOICES = [("1 minute", "1"), ("10 minutes", "10"), ("Off", "0"), ("2 minutes", "2"), ("3 minutes", "3"),
                   ("5 minutes", "5")]

# A modem line chosen while the radio is keyed or not, one row after the other from an empty store: a
# keyed radio goes to receive first, the value stored flips, and the port opens again (its line set
# up again: the speed the radio's end set goes back to the settings'). Raising is answered Yes.
MODEM_LINE_CHOICES = [
    ("DTR high while transmitting", "DTR high", "DTR", True, "1"),
    ("RTS high while transmitting", "RTS high", "RTS", True, "1"),
    ("DTR high chosen again, lowering it, while receiving", "DTR high", "DTR", False, "0"),
    ("RTS high chosen again, lowering it, while transmitting", "RTS high", "RTS", True, "0"),
]

# A question before a line goes up, answered so that nothing changes: with No, or with Enter, which takes
# the default button, No; while receiving and while keyed.
REFUSED_RAISES = [
    ("DTR high", "DTR", "No", False),
    ("RTS high", "RTS", "Enter", True),
    ("DTR high", "DTR", "Enter", False),
    ("RTS high", "RTS", "No", True),
]

# Stored values and the check marks they give (time-out, DTR high, RTS high). A time-out the menu does
# not offer is off; a modem line is high only when stored as "1".
STORED_CHECKS = [
    ({}, ("Off", False, False)),
    ({"TxTimeout": "3", "DTR": "1"}, ("3 minutes", True, False)),
    ({"TxTimeout": "10", "RTS": "1"}, ("10 minutes", False, True)),
    ({"TxTimeout": "abc", "DTR": "1", "RTS": "1"}, ("Off", True, True)),
    ({"TxTimeout": "4", "DTR": "0", "RTS": "yes"}, ("Off", False, False)),
]


def checks(timeout, dtr, rts, confirm=False):
    return {"Transmit time-out": [timeout], "DTR high": dtr, "RTS high": rts, "Test the radio": False,
            "Confirm with the radio": confirm, "Share the radio on port 4532": False, "About": False}


def raised_note(line):
    return f"{line} high: the line is raised, and keys radios and interfaces set for PTT on {line}"


class Menu(BehaviourTest):
    def assertMenuChecks(self, program, wanted, msg):
        """The menu's check marks are these, where the driver can read them."""
        ok, seen = self.readable("the menu's check marks", program.menu_checks)
        if ok:
            self.assertEqual(seen, wanted, msg)

    def test_each_time_out_the_menu_offers_is_stored_and_read_back_at_the_next_start(self):
        self.assertEqual(sorted(name for name, _ in TIMEOUT_CHOICES), sorted(TIMEOUT_MENU), "every choice offered")
        program = self.start()
        for name, stored in TIMEOUT_CHOICES:
            with self.subTest(chosen=name):
                program.choose_in_menu("Transmit time-out", name)
                self.assertStored("Com", "TxTimeout", stored)
                self.assertMenuChecks(program, checks(name, False, False), f"{name} chosen")
        self.assertRadioSilent()  # choices while receiving send nothing
        self.finish(program)
        program = self.start()
        self.assertMenuChecks(program, checks(TIMEOUT_CHOICES[-1][0], False, False), "after a new start")
        self.assertStored("Com", "TxTimeout", TIMEOUT_CHOICES[-1][1])

    def test_a_modem_line_chosen_sends_a_keyed_radio_to_receive_and_opens_the_port_again(self):
        program = self.start()
        for what, item, key, keyed, stored in MODEM_LINE_CHOICES:
            with self.subTest(what):
                if keyed:
                    self.transmit(program)
                self.radio.set_speed(1200)
                program.choose_in_menu(item)
                if stored == "1":
                    program.answer(self.assertQuestion(program, raise_question(key)), "Yes")
                self.assertRadio(RX if keyed else b"")
                self.assertLamp(program, GREEN)
                self.assertStored("Com", key, stored)
                # The store is written before the port opens again: the line's speed comes a moment later.
                wait_for("the port opened and set up again at 9600", lambda: self.radio.termios()[0] == 9600)
                self.assertNoBox(program, within=0.5)
                self.transmit(program)
                self.assertReached(program.send(0, 0))
                self.assertRadio(RX)

    def test_raising_a_line_asks_first_and_no_the_default_changes_nothing_while_the_host_is_served(self):
        program = self.start()
        for item, line, button, keyed in REFUSED_RAISES:
            with self.subTest(item=item, button=button, keyed=keyed):
                if keyed:
                    self.transmit(program)
                before = self.store.snapshot()
                program.choose_in_menu(item)
                box = self.assertQuestion(program, raise_question(line))
                self.assertReached(program.send(0, 1))
                self.assertRadio(TX)  # the host is served while the question waits
                program.answer(box, button)
                self.assertNoBox(program, within=0.5)
                self.assertRadioSilent()  # no release, no reopening: the line stays as it was
                self.assertLamp(program, RED)
                self.assertEqual(self.store.snapshot(), before, f"{button} stores nothing")
                self.assertMenuChecks(program, checks("Off", False, False), f"{item} answered {button}")
                self.assertReached(program.send(0, 0))
                self.assertRadio(RX)

    def test_a_raised_line_shows_on_the_lamps_tooltip_and_lowering_it_never_asks(self):
        program = self.start()
        for item, line in (("DTR high", "DTR"), ("RTS high", "RTS")):
            with self.subTest(line=line):
                program.choose_in_menu(item)
                program.answer(self.assertQuestion(program, raise_question(line)), "Yes")
                self.assertStored("Com", line, "1")
                self.assertTooltip(program, centre(SHAPE1), lambda tip, line=line: raised_note(line) in tip,
                                   f"{line} raised")
                program.choose_in_menu(item)
                self.assertNoBox(program, within=0.5)
                self.assertStored("Com", line, "0")
                self.assertTooltip(program, centre(SHAPE1), lambda tip, line=line: raised_note(line) not in tip,
                                   f"{line} lowered")

    def test_about_shows_name_version_copyright_licence_and_where_to_report_serves_the_host(self):
        program = self.start(stored={("Com", "TxTimeout"): "2"})
        before = self.store.snapshot()
        program.choose_in_menu("About")
        box = self.assertBox(program, ABOUT_TEXT)
        self.assertRadioSilent()  # About sends nothing
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX)  # the host is served while the box is open
        program.dismiss(box)
        self.assertEqual(program.boxes(), [], "OK closed the box")
        self.assertStored("Com", "TxTimeout", "2")
        self.assertEqual(self.store.snapshot(), before, "About changes nothing stored")

    def test_the_check_marks_show_the_stored_values_and_a_choice_flips_what_was_stored(self):
        for stored, wanted in STORED_CHECKS:
            with self.subTest(stored=stored):
                program = self.start(stored={("Com", key): value for key, value in stored.items()})
                self.assertMenuChecks(program, checks(*wanted), f"stored {stored}")
                # What the program read shows in what a choice stores: the other state of the line.
                _, dtr, rts = wanted
                for item, line, raised in (("DTR high", "DTR", dtr), ("RTS high", "RTS", rts)):
                    program.choose_in_menu(item)
                    if not raised:
                        program.answer(self.assertQuestion(program, raise_question(line)), "Yes")
                    self.assertStored("Com", line, "0" if raised else "1")
                self.finish(program)
