"""Opening the port: a stored port that leads nowhere says "Com port error" before the window shows, the
host is served all the same and the line stays closed; a port another copy holds is not shared; DTR and
RTS stored or absent, the port opens and opens again."""
from behaviour import COM_PORT_ERROR, BehaviourTest
from host_requests import RX
from window_layout import COMMAND1, GREEN, SHAPE1, TEXT1

LAMP_TOOLTIP = "Turns red on TX; Click to toggle TX state"


class PortOpen(BehaviourTest):
    def test_a_stored_port_that_leads_nowhere_says_com_port_error_before_the_window(self):
        program = self.start(stored={("Com", "ComPort"): "2"}, shown=False)  # COM2 leads nowhere
        box = self.assertBox(program, COM_PORT_ERROR, shown=False)
        # The host link is up already: the message reaches the window, and meets a closed port.
        self.assertReached(program.send(0, 1))
        self.assertRadioSilent()
        program.dismiss(box)
        program.wait_shown()
        self.assertControls(program, {"Combo1.index": "1"}, "COM2 shown")
        self.assertStored("Com", "ComPort", "2")
        self.assertLamp(program, GREEN)
        self.assertReached(program.send(0, 1))
        self.assertRadioSilent()
        self.assertLamp(program, GREEN)  # a failed write keeps the lamp
        self.assertTooltip(program, SHAPE1, lambda tip: tip.startswith(LAMP_TOOLTIP) and "was not sent" in tip,
                           "the lamp's tooltip after a failed write")
        self.assertTrue(program.alive())

    def test_a_port_another_copy_holds_is_not_shared(self):
        if not self.driver.exclusive_ports:
            self.skipTest("Wine does not keep a COM port to one process (real Windows does, with share mode 0)")
        first = self.start()
        second, _ = self.driver.start_second_copy(radio=self.radio, shown=False)
        self.dismissBox(second, COM_PORT_ERROR)
        self.transmit(first)
        second.send(0, 1)
        self.assertRadioSilent()


MODEM_LINES = [  # stored DTR, RTS (None: absent); a pseudo-terminal has neither line and opens all the same
    (None, None),
    ("1", "1"),
    ("1", None),
    (None, "1"),
]


class ModemLines(BehaviourTest):
    def test_the_port_opens_with_dtr_and_rts_stored_or_absent_and_opens_again(self):
        for dtr, rts in MODEM_LINES:
            with self.subTest(DTR=dtr, RTS=rts):
                stored = {("Com", key): value for key, value in (("ComPort", "1"), ("DTR", dtr), ("RTS", rts)) if value}
                # A port that fails to open would say so before the window shows.
                program = self.start(stored=stored)
                self.assertNoBox(program)
                self.transmit(program)
                # A key in the settings field opens the line again, reading the lines' values anew.
                program.click(COMMAND1)
                program.click(TEXT1)
                program.key("End", "BackSpace")
                program.type("1")
                self.assertRadio(RX)  # a key typed while transmitting sends the radio to receive first
                self.assertNoBox(program)
                self.transmit(program)
                self.assertEqual((self.store.read("Com", "DTR"), self.store.read("Com", "RTS")), (dtr, rts),
                                 "stored as they were")
                program.close()
                self.assertEqual(program.wait_ended(), 0)
                self.assertRadio(RX)
                self.finish(program)
