"""The lamp: a click toggles transmit by hand, anywhere in its box, a double-click once; the host's next
request sees the state the click left; the window's icon follows it, and is grey while no port is open."""
import time

from behaviour import COM_PORT_ERROR, BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from window_layout import GREEN, RED, SHAPE1, centre, px

# Inside the lamp's box and outside its circle, which is as high as the box and centred in it.
CORNER = (px(SHAPE1[0]) + 2, px(SHAPE1[1]) + 2)
BESIDE = (px(SHAPE1[0]) - 4, centre(SHAPE1)[1])

# The icon while no port is open, whatever the lamp shows.
NO_PORT = "no port"
# The icon's fill colours (tools/make-icons.sh), by the lamp's colour, and grey with no port.
ICON_FILL = {GREEN: (30, 158, 30), RED: (212, 30, 30), NO_PORT: (140, 140, 140)}

# What changes the lamp, the command it sends, and the lamp it leaves; the icon follows it.
ICON_STEPS = [
    ("a transmit request", "transmit", TX, RED),
    ("a receive request", "receive", RX, GREEN),
    ("a click on the green lamp", "click", TX, RED),
    ("a receive request after the click", "receive", RX, GREEN),
    ("a transmit request again", "transmit", TX, RED),
    ("a click on the red lamp", "click", RX, GREEN),
]


def take_step(test, program, gesture):
    """One gesture of ICON_STEPS: a click on the lamp, or the host's request."""
    if gesture == "click":
        time.sleep(test.driver.double_click_time)  # not one double-click with the click before
        program.click(SHAPE1)
    else:
        test.assertReached(program.send(0, 1 if gesture == "transmit" else 0))


class Clicks(BehaviourTest):
    def test_two_clicks_transmit_then_receive(self):
        program = self.start()
        program.click(SHAPE1)
        self.assertRadio(TX)
        self.assertLamp(program, RED)
        time.sleep(self.driver.double_click_time)
        program.click(SHAPE1)
        self.assertRadio(RX)
        self.assertLamp(program, GREEN)

    def test_a_click_in_the_box_outside_the_circle_toggles(self):
        program = self.start()
        self.assertNotEqual(program.pixel(*CORNER), GREEN, "the corner should lie outside the drawn circle")
        for line, colour in ((TX, RED), (RX, GREEN)):
            with self.subTest(line=line):
                program.click(CORNER)
                self.assertRadio(line)
                self.assertLamp(program, colour)
                time.sleep(self.driver.double_click_time)

    def test_a_double_click_toggles_once(self):
        program = self.start()
        for line, colour in ((TX, RED), (RX, GREEN)):
            with self.subTest(line=line):
                program.click(SHAPE1, repeat=2)
                self.assertRadio(line)
                self.assertLamp(program, colour)
                time.sleep(self.driver.double_click_time)

    def test_a_click_beside_the_lamp_does_nothing(self):
        program = self.start()
        program.click(BESIDE)
        self.assertRadioSilent()
        self.assertLamp(program, GREEN)

    def test_a_host_message_after_a_click_sees_the_clicked_state(self):
        program = self.start()
        program.click(SHAPE1)
        self.assertRadio(TX)
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)
        time.sleep(self.driver.double_click_time)
        program.click(SHAPE1)
        self.assertRadio(TX)


class Icon(BehaviourTest):
    def assertIcon(self, program, colour, what):
        seen = []

        def shows():
            seen[:] = [program.icon_colour()]
            return seen[0] == ICON_FILL[colour]
        try:
            wait_for(f"the icon of {colour}", shows, timeout=5.0, step=0.1)
        except AssertionError:
            self.fail(f"{what}: the window's icon is {seen[0] if seen else None}, expected {ICON_FILL[colour]}")

    def test_the_window_icon_follows_the_lamp(self):
        program = self.start()
        self.assertIcon(program, GREEN, "at start-up")
        for what, gesture, line, colour in ICON_STEPS:
            with self.subTest(what):
                take_step(self, program, gesture)
                self.assertRadio(line)
                self.assertLamp(program, colour)
                self.assertIcon(program, colour, what)

    def test_the_window_icon_is_grey_while_no_port_is_open_and_follows_the_lamp_once_one_is(self):
        program = self.start(stored={("Com", "ComPort"): "2"}, shown=False)  # COM2 leads nowhere
        self.dismissBox(program, COM_PORT_ERROR, shown=False)
        program.wait_shown()
        self.assertIcon(program, NO_PORT, "COM2 at start-up")
        self.assertLamp(program, GREEN)  # the lamp keeps its own colours
        self.assertReached(program.send(0, 1))
        self.assertRadioSilent()
        self.assertLamp(program, GREEN)
        self.assertIcon(program, NO_PORT, "a transmit request that met no port")
        self.expand(program)
        self.choose_port(program, "Up")
        self.assertStored("Com", "ComPort", "1")
        self.assertIcon(program, GREEN, "COM1 chosen: it opens")
        self.transmit(program)
        self.assertIcon(program, RED, "transmitting on COM1")
        # The radio on COM1 goes back to receive before its port closes; COM2 will not open.
        self.choose_port(program, "Down")
        self.assertRadio(RX)
        self.dismissBox(program, COM_PORT_ERROR, shown=True)
        self.assertLamp(program, GREEN)
        self.assertIcon(program, NO_PORT, "COM2 chosen again")
