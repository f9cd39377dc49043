""""Test the radio" from the window's menu, against the tests' radio: found at the settings in force, found
at another speed (Yes takes those settings as typing them would, No leaves the store and the line),
nothing answering, refused while transmitting, and a host request during the test, served at once at the
settings in force, with nothing keyed left keyed. The lamp is never touched."""
from behaviour import BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from kenwood_radio import KenwoodRadio
from window_layout import GREEN, LABEL3, RED

CHOOSE = ("Test the radio",)


def found(device, settings):
    return f"TS-590SG answered on {device} at {settings}"


def found_box(device, settings):
    return found(device, settings) + ".\nFirmware: 1.04"


def question(device, in_force, settings):
    return (f"Nothing answered at {in_force}, but {found(device, settings)}.\nFirmware: 1.04\n\n"
            f"Use {settings} from now on?")


def nothing_box(device, port, in_force):
    return (f"Nothing answered \"ID;\" on {device} at {in_force}, nor at the other speeds a Kenwood offers "
            f"(4800 to 115200 baud).\n\nCheck:\n- the cable between the computer and the radio\n- that {port} is "
            f"the port the radio is connected to\n- the radio's COM port speed, in its menu\n- that the radio is "
            f"switched on")


WHILE_TRANSMITTING = "The radio is transmitting. Test the radio runs only while it receives."


class TestTheRadio(BehaviourTest):
    def device(self):
        return self.driver.device_name("COM1", self.radio)

    def assertNoBoxSaying(self, program, text, within):
        """No box with this text comes within the time (a driver that cannot read texts: no box at all)."""
        try:
            program.wait_box(text, within)
        except AssertionError:
            return
        self.fail(f"a box \"{text}\" came")

    def assertSpeed(self, baud, msg):
        self.assertEqual(self.radio.termios()[0], baud, msg)

    def test_a_radio_at_the_settings_in_force_is_named_with_its_firmware_device_and_settings(self):
        line = self.answering(KenwoodRadio())
        program = self.start()
        program.choose_in_menu(*CHOOSE)
        box = self.assertBox(program, found_box(self.device(), "9600,n,8,1"))
        line.expect(b"ID;FV;")
        program.dismiss(box)
        self.assertTooltip(program, LABEL3, lambda tip: found(self.device(), "9600,n,8,1") in tip, "the last result")
        self.assertLamp(program, GREEN)
        self.assertIsNone(self.store.read("Com", "Confirm"))
        self.assertStored("Com", "Settings", "9600,n,8,1")

    def test_found_at_another_speed_yes_stores_those_settings_as_typing_them_would(self):
        radio = KenwoodRadio(baud=19200)
        line = self.answering(radio)
        program = self.start()
        program.choose_in_menu(*CHOOSE)
        box = self.assertQuestion(program, question(self.device(), "9600,n,8,1", "19200,n,8,1"), timeout=20)
        self.assertSpeed(9600, "the line back at the settings in force while the box waits")
        program.answer(box, "Yes")
        self.assertStored("Com", "Settings", "19200,n,8,1")
        wait_for("the line at 19200", lambda: self.radio.termios()[0] == 19200, timeout=5)
        self.assertControls(program, {"Text1.text": "19200,n,8,1"}, "the field shows them")
        self.assertTooltip(program, LABEL3, lambda tip: found(self.device(), "19200,n,8,1") in tip, "the result")
        line.take()
        self.assertReached(program.send(0, 1))
        wait_for("the radio keyed at its speed", lambda: radio.transmitting, timeout=5)
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        wait_for("the radio released", lambda: not radio.transmitting, timeout=5)
        self.finish(program)
        program = self.start()
        self.assertSpeed(19200, "read back at the next start")

    def test_found_at_another_speed_no_leaves_the_store_and_the_line_as_they_were(self):
        self.answering(KenwoodRadio(baud=38400))
        program = self.start()
        before = self.store.snapshot()
        program.choose_in_menu(*CHOOSE)
        box = self.assertQuestion(program, question(self.device(), "9600,n,8,1", "38400,n,8,1"), timeout=20)
        program.answer(box, "No")
        self.assertNoBoxSaying(program, question(self.device(), "9600,n,8,1", "38400,n,8,1"), within=1)
        self.assertEqual(self.store.snapshot(), before, "No stores nothing")
        self.assertSpeed(9600, "the line back at the settings in force")
        self.assertTooltip(program, LABEL3, lambda tip: "at 38400,n,8,1, not at 9600,n,8,1" in tip, "the result")
        self.assertLamp(program, GREEN)

    def test_nothing_answering_says_what_to_check_and_leaves_the_line_at_the_settings_in_force(self):
        line = self.answering(KenwoodRadio(silent=True))
        program = self.start()
        program.choose_in_menu(*CHOOSE)
        box = self.assertBox(program, nothing_box(self.device(), "COM1", "9600,n,8,1"), timeout=20)
        asked = line.take()
        self.assertEqual(asked.replace(b"??;", b""), b"ID;" * 7, "twice at 9600, once at each other speed")
        self.assertSpeed(9600, "the line back at the settings in force")
        program.dismiss(box)
        self.assertLamp(program, GREEN)

    def test_while_transmitting_it_is_refused_and_says_so(self):
        line = self.answering(KenwoodRadio())
        program = self.start()
        self.assertReached(program.send(0, 1))
        line.expect(TX)
        program.choose_in_menu(*CHOOSE)
        box = self.assertBox(program, WHILE_TRANSMITTING)
        line.expect(b"", quiet=1.0)  # nothing asked
        program.dismiss(box)
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        line.expect(RX)

    def test_a_host_request_during_the_test_is_served_at_the_settings_in_force_and_leaves_nothing_keyed(self):
        # A radio at 9600 that does not answer "ID;": the test goes on to other speeds, where the host's
        # request finds the line.
        radio = KenwoodRadio(baud=9600)
        radio.heard = lambda command, hear=radio.heard: b"" if command.rstrip(b";").upper() == b"ID" else hear(command)
        self.answering(radio)
        program = self.start()
        program.choose_in_menu(*CHOOSE)
        wait_for("the test at another speed", lambda: self.radio.termios()[0] != 9600, timeout=10, step=0.01)
        self.assertReached(program.send(0, 1))
        wait_for("the radio keyed", lambda: radio.transmitting, timeout=5)  # it hears only at 9600
        self.assertLamp(program, RED)
        self.assertSpeed(9600, "the request went out at the settings in force")
        self.assertReached(program.send(0, 0))
        wait_for("the radio released", lambda: not radio.transmitting, timeout=5)
        self.assertLamp(program, GREEN)
        # The rest of the test's time, had it gone on, and its box.
        self.assertNoBoxSaying(program, nothing_box(self.device(), "COM1", "9600,n,8,1"), within=3)
        self.assertSpeed(9600, "the test ended there")
        self.assertTooltip(program, LABEL3, lambda tip: "Test the radio stopped" in tip, "why it ended")
        self.assertFalse(radio.transmitting, "nothing keyed is left keyed")
