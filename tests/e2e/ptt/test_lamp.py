"""The lamp: a click toggles transmit by hand, anywhere in its box, a double-click once; the host's next
request sees the state the click left."""
import time

from behaviour import BehaviourTest
from host_requests import RX, TX
from window_layout import GREEN, RED, SHAPE1, centre, px

# Inside the lamp's box and outside its circle, which is as high as the box and centred in it.
CORNER = (px(SHAPE1[0]) + 2, px(SHAPE1[1]) + 2)
BESIDE = (px(SHAPE1[0]) - 4, centre(SHAPE1)[1])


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
