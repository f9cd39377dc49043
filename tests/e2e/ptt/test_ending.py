"""Every ending releases the transmitter: closing the window sends a keyed radio "RX;" once, a receiving
one nothing, also while "Invalid comport settings" waits. (Signals and the end of the session are each
platform's own: tests/e2e/linux/test_ptt.py, tests/e2e/windows/test_ptt.py.)"""
from behaviour import INVALID_SETTINGS, BehaviourTest
from host_requests import RX, TX
from window_layout import COMMAND1


class Closing(BehaviourTest):
    def test_closing_a_transmitting_window_sends_receive_once(self):
        program = self.start()
        self.transmit(program)
        program.close()
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadio(RX)

    def test_closing_a_receiving_window_writes_nothing(self):
        program = self.start()
        program.close()
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadioSilent()

    def test_closing_while_the_invalid_settings_box_waits_releases_the_transmitter(self):
        # How the field is left; then the window is closed under the box it brought.
        for leaving in ("Tab", "a click on the panel button"):
            with self.subTest(leaving=leaving):
                program = self.start()
                self.type_rejected_settings(program)
                self.transmit(program)
                if leaving == "Tab":
                    program.key("Tab")
                else:
                    program.click(COMMAND1)
                self.assertBox(program, INVALID_SETTINGS)
                self.assertRadio(RX)  # leaving the field under a red lamp releases the radio first
                self.assertReached(program.send(0, 1))  # keyed again while the box waits (and hides the lamp)
                self.assertRadio(TX)
                program.close()
                self.assertEqual(program.wait_ended(), 0)
                self.assertRadio(RX)  # once
                self.finish(program)
