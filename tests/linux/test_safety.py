# End-to-end tests of the Linux program for the faults operators fear most: a click that leaves the
# settings field shows "Invalid comport settings" before it acts. The real binary on Xvfb with openbox, a
# pseudo-terminal as the radio. (Every ending, the host served while that box waits, the modem lines and
# commands cut by a stalled line are behaviour cases of tests/e2e.)
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from harness import COMMAND1, COMPACT_CLIENT, ProgramTest, centre, type_rejected_settings  # noqa: E402


class BoxesAndFocus(ProgramTest):
    def test_a_click_on_the_panel_button_that_leaves_the_field_shows_the_box_then_acts(self):
        app = self.start()
        type_rejected_settings(self, app)
        expanded = app.geometry()[2]
        app.click(*centre(COMMAND1))
        box = app.wait_message_box()
        self.assertEqual(app.geometry()[2], expanded, "leaving the field comes before the click acts")
        app.dismiss(box)
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(app.message_boxes(), [])


if __name__ == "__main__":
    unittest.main()
