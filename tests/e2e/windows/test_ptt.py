"""The Windows program's own ending: the end of the session (WM_ENDSESSION) under a backlog of 10,000
transmit requests leaves "RX;" last on the line, and under "Invalid comport settings" sends it once;
nothing is served after it."""
import time

from behaviour import INVALID_SETTINGS, BehaviourTest
from host_requests import RX, TX
from window_layout import SHAPE1

BACKLOG = 10_000  # Windows refuses posts beyond 10,000 waiting in one queue
ENDINGS = [  # WM_ENDSESSION's wParam; whether the session ends
    (1, True),
    (0, False),  # the end was called off: nothing changes
]


class EndOfSession(BehaviourTest):
    def test_the_end_of_the_session_under_a_backlog_leaves_receive_last(self):
        for end_session, ends in ENDINGS:
            with self.subTest(wParam=end_session):
                program = self.start()
                self.transmit(program)
                recorder = self.radio.record()
                try:
                    # Posted messages wait for the window's thread; the sent WM_ENDSESSION comes first.
                    posted = program.probe("backlog", "0", "1", str(BACKLOG), str(end_session))
                    self.assertEqual((posted["posted"], posted["end_session_answered"]), (str(BACKLOG), "1"),
                                     "the backlog posted, the end sent")
                    if ends:
                        program.click(SHAPE1)  # a click on the lamp is served no more either
                    else:
                        recorder.expect(TX * BACKLOG, timeout=120)
                    program.close()
                    self.assertEqual(program.wait_ended(timeout=120), 0)
                    time.sleep(self.driver.quiet)
                    got = recorder.take()
                finally:
                    recorder.stop()
                served = got[:-3].count(TX)
                self.assertEqual(got, TX * served + RX, "the closing \"RX;\" is the last command on the line")
                if ends:
                    print(f"WM_ENDSESSION under {BACKLOG} transmit requests: {served} served before the end")
                    self.assertLess(served, BACKLOG, "the end must come before the backlog has been served")
                self.finish(program)

    def test_the_end_of_the_session_under_the_invalid_settings_box_releases_the_transmitter(self):
        program = self.start()
        self.type_rejected_settings(program)
        self.transmit(program)
        program.key("Tab")
        self.assertBox(program, INVALID_SETTINGS)
        self.assertRadio(RX)  # leaving the field under a red lamp releases the radio first
        self.assertReached(program.send(0, 1))  # keyed again while the box waits (and hides the lamp)
        self.assertRadio(TX)
        ended = program.probe("backlog", "0", "1", "0", "1")
        self.assertEqual(ended["end_session_answered"], "1", "WM_ENDSESSION answered")
        self.assertRadio(RX)
        self.assertEqual(program.probe("send", "0", "1")["served"], "1", "a request after the end")
        self.assertRadioSilent()  # nothing served after the end
        program.close()
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadioSilent()  # and no second "RX;" when the window closes
