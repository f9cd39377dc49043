"""The Windows program's lamp under a press whose mouse capture is lost before the release: the capture
cancelled as the system cancels it when a window pops up (WM_CANCELMODE), or a box of the program's own
popping up under the press. Neither release is a click: the line hears nothing and the lamp stays; a
plain click after them still toggles, and no capture is left behind."""
import time

from behaviour import COM_PORT_ERROR, BehaviourTest, colour_of
from driver import wait_for
from host_requests import RX
from window_layout import COMBO1, SHAPE1

# Rows follow on from each other's lamp colour.
LAMP_PRESSES = [
    ("the capture cancelled", "cancel"),
    ("a box popping up", "box"),
    ("a click", None),
    ("the capture cancelled", "cancel"),
    ("a box popping up", "box"),
    ("a click", None),
]
OFF_EVERY_CONTROL = (1, 1)


class LampCapture(BehaviourTest):
    def assertCapture(self, program, holder, msg, timeout=5.0):
        wait_for(f"{msg}: the capture held by {holder}", lambda: program.controls().get("capture") == holder,
                 timeout, step=0.2)

    def lose_capture_to_a_box(self, program, what):
        """A key on the port list picks the missing COM2, whose "Com port error" disables the window under
        the press; after OK a key picks COM1 again."""
        program.key_while_pressed("Down")
        box = self.assertBox(program, COM_PORT_ERROR)
        self.assertEqual(program.controls().get("capture"), "none", f"{what}: the box took the lamp's capture")
        program.dismiss(box)
        program.key_while_pressed("Up")
        self.assertIsNone(program.find_box(COM_PORT_ERROR, 800), f"{what}: COM1 opens again")
        self.assertStored("Com", "ComPort", "1", timeout=0)

    def test_a_press_on_the_lamp_whose_capture_is_lost_is_no_click(self):
        program = self.start()
        self.expand(program)  # the port list, for the rows with a box
        program.click(COMBO1)  # the list takes the focus and opens; Escape closes it
        program.key("Escape")
        self.assertControls(program, {"focus": "Combo1"}, "the focus on the port list")
        told = "RX"
        for name, loss in LAMP_PRESSES:
            what = f"{name} on a {'red' if told == 'TX' else 'green'} lamp"
            with self.subTest(what):
                program.hover(OFF_EVERY_CONTROL)  # a pointer already on the lamp would make the move stall
                time.sleep(self.driver.double_click_time)  # this press is a first press
                program.press(SHAPE1)
                if loss == "cancel":
                    taken = program.probe("cancel-mode", "3000")
                    self.assertEqual((taken.get("capture_before"), taken.get("answered"), taken.get("capture_after")),
                                     ("Label3", "1", "none"), f"{what}: the lamp's capture, held by the press and lost")
                else:
                    self.assertCapture(program, "Label3", f"{what}: the press takes it")
                if loss == "box":
                    self.lose_capture_to_a_box(program, what)
                    if told == "TX":
                        self.assertRadio(RX)  # a keyed radio goes back to receive before its port changes
                        told = "RX"
                program.release()
                if loss is None:
                    told = "TX" if told == "RX" else "RX"
                    self.assertRadio(told.encode() + b";")
                else:
                    self.assertRadioSilent()
                self.assertLamp(program, colour_of(told))
                self.assertEqual(program.controls().get("capture"), "none", f"{what}: no capture left behind")
