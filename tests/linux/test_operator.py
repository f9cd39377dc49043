# End-to-end tests of what the Linux program shows the operator beyond its controls: the window's icon
# following the lamp, the right-click menu, and message boxes over the window. The real binary on Xvfb
# with openbox, a pseudo-terminal as the radio.
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from host_requests import RX, TX  # noqa: E402
from harness import GREEN, QUIET, RED, SHAPE1, ProgramTest, centre, type_rejected_settings, wait_for  # noqa: E402

LAMP_RED = (212, 30, 30)     # the icon's fill colours (tools/make-icons.sh)
LAMP_GREEN = (30, 158, 30)


def right_click_menu(app, *keys):
    """Opens the window's menu with a right-click on the lamp and walks it with the keyboard."""
    app.activate()
    app.click(*centre(SHAPE1), button=3)
    time.sleep(0.4)
    app.key(*keys)


class Icon(ProgramTest):
    def test_the_window_icon_follows_the_lamp(self):
        app = self.start()
        self.assertEqual(app.icon_colour(), LAMP_GREEN)
        steps = [  # what happens, the command on the line, the icon afterwards
            (lambda: app.send(0, 1), TX, LAMP_RED),
            (lambda: app.send(0, 0), RX, LAMP_GREEN),
            (lambda: app.click(*centre(SHAPE1)), TX, LAMP_RED),
        ]
        for act, line, colour in steps:
            act()
            self.radio.expect(line)
            wait_for(f"the icon {colour}", lambda: app.icon_colour() == colour)


class Menu(ProgramTest):
    def test_the_time_out_chosen_in_the_menu_is_stored(self):
        app = self.start()
        # The menu opens with nothing highlighted: Down takes its first item, the time-out's submenu,
        # which opens on Return with "Off" highlighted.
        for keys, stored in ((("Down", "Return", "Down", "Return"), "1"),
                             (("Down", "Return") + ("Down",) * 5 + ("Return",), "10"),
                             (("Down", "Return", "Return"), "0")):
            with self.subTest(stored=stored):
                right_click_menu(app, *keys)
                wait_for(f"TxTimeout={stored}", lambda: self.config.value("Com", "TxTimeout") == stored)

    def test_dtr_high_from_the_menu_sends_a_keyed_radio_to_receive_and_opens_the_port_again(self):
        app = self.start()
        self.assertSendsAndShows(app, 0, 1, TX, RED)
        right_click_menu(app, "Down", "Down", "Return")  # past the time-out submenu: "DTR high"
        wait_for("DTR=1", lambda: self.config.value("Com", "DTR") == "1")
        self.radio.expect(RX)
        app.wait_lamp(GREEN)
        self.assertSendsAndShows(app, 0, 1, TX, RED)
        right_click_menu(app, "Down", "Down", "Return")
        wait_for("DTR=0", lambda: self.config.value("Com", "DTR") == "0")

    def test_about_opens_a_box(self):
        app = self.start()
        right_click_menu(app, "Up", "Return")  # from nothing highlighted, Up takes the last item
        box = app.wait_message_box()
        self.assertEqual(app.send(0, 1).returncode, 0)
        self.radio.expect(TX)  # the host is served while it is open
        app.dismiss(box)


class MessageBoxes(ProgramTest):
    def test_a_box_opens_centred_over_the_window_and_wide_enough_for_its_title(self):
        app = self.start()
        type_rejected_settings(self, app)
        app.key("Tab")
        box = app.wait_message_box()
        time.sleep(QUIET)
        x, y, width, height = app.geometry()
        bx, by, bwidth, bheight = app.box_geometry(box)
        self.assertLessEqual(abs((bx + bwidth / 2) - (x + width / 2)), 12, "centred across the window")
        self.assertLessEqual(abs((by + bheight / 2) - (y + height / 2)), 30, "centred on the window")
        self.assertGreaterEqual(bwidth, 200, "room for the title beside the window manager's buttons")
        app.dismiss(box)


if __name__ == "__main__":
    unittest.main()
