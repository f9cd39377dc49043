"""Choosing a port: the line moves to it, a keyed radio is sent back to receive first on the port it
leaves, and a port that leads nowhere says "Com port error" and leaves the line closed."""
from behaviour import COM_PORT_ERROR, BehaviourTest
from host_requests import RX, TX
from window_layout import GREEN


class PortChoice(BehaviourTest):
    def test_choosing_com2_moves_the_line(self):
        com2 = self.driver.new_radio()
        program = self.start(ports={"COM1": self.radio, "COM2": com2})
        self.expand(program)
        self.choose_port(program, "Down")
        self.assertStored("Com", "ComPort", "2")
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX, com2)
        self.assertRadioSilent()
        self.assertNoBox(program)

    def test_choosing_com2_while_transmitting_sends_the_first_radio_back_to_receive(self):
        com2 = self.driver.new_radio()
        program = self.start(ports={"COM1": self.radio, "COM2": com2})
        self.expand(program)
        self.transmit(program)
        self.choose_port(program, "Down")
        self.assertRadio(RX)
        self.assertLamp(program, GREEN)
        self.assertStored("Com", "ComPort", "2")
        # The host, still transmitting as far as it knows, ends its transmission on the new port.
        self.assertReached(program.send(0, 0))
        self.assertRadio(RX, com2)
        self.assertRadioSilent()

    def test_choosing_the_port_that_leads_nowhere_says_so_and_choosing_com1_again_opens_it(self):
        program = self.start()  # COM2 leads nowhere
        self.expand(program)
        self.transmit(program)
        # The radio on COM1 is transmitting: it goes back to receive before its port closes.
        self.choose_port(program, "Down")
        self.assertRadio(RX)
        self.dismissBox(program, COM_PORT_ERROR, shown=True)
        self.assertStored("Com", "ComPort", "2")
        self.assertReached(program.send(0, 0))
        self.assertRadioSilent()
        self.choose_port(program, "Up")
        self.assertNoBox(program)
        self.assertStored("Com", "ComPort", "1")
        self.transmit(program)
