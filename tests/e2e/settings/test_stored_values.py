"""Stored port numbers the list has no entry for: one that does not read as a number, or reads outside
the list, leaves COM1 from the settings step and stays stored as it was; one between two entries is
rounded to the nearer and stored so. No box either way, and closing sends a keyed radio to receive."""
from behaviour import BehaviourTest
from host_requests import RX, TX

PORT_NUMBERS = [  # stored ComPort; the port whose radio answers; ComPort stored afterwards; the list's entry
    ("x", "COM1", "x", "-1"),
    ("a", "COM1", "a", "-1"),
    ("7", "COM1", "7", "-1"),
    ("0", "COM1", "0", None),
    ("-3", "COM1", "-3", None),
    ("1.4", "COM1", "1", "0"),
    ("3", "COM3", "3", "2"),
    ("2.5", "COM3", "3", "2"),
]


class PortNumbers(BehaviourTest):
    def test_a_stored_port_number_that_is_no_entry_of_the_list(self):
        radios = {"COM1": self.radio, "COM3": self.driver.new_radio()}
        for stored, port, kept, entry in PORT_NUMBERS:
            with self.subTest(ComPort=stored):
                program = self.start(stored={("Com", "ComPort"): stored}, ports=radios)
                self.assertNoBox(program)
                if entry is not None:
                    self.assertControls(program, {"Combo1.index": entry})
                self.assertReached(program.send(0, 1))
                self.assertRadio(TX, radios[port])
                for other in radios.values():
                    if other is not radios[port]:
                        self.assertRadioSilent(other)
                self.assertStored("Com", "ComPort", kept)
                program.close()
                self.assertEqual(program.wait_ended(), 0)
                self.assertRadio(RX, radios[port])
                self.finish(program)
