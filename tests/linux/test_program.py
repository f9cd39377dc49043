# End-to-end tests of the Linux program: the real binary on Xvfb with openbox, a pseudo-terminal as
# the radio, the real settings file, the sender tool as the host, XTest clicks and screenshots.
import configparser
import fcntl
import os
import signal
import subprocess
import time
import unittest

from harness import (BUILD_DIR, RADIO_SIM, CHECK1, CHECK2, CLIENT_HEIGHT, COMBO1, COMMAND1, COMPACT_CLIENT,
                     EXPANDED_CLIENT_TWIPS, GREEN, QUIET, RED, SENDER,
                     SHAPE1, TEXT1, App, Config, FakeWindowManager, PrivateDisplay, ProgramTest, Radio, centre, px,
                     run, wait_for, windows_titled, xprop)
from host_requests import RX, command  # tests/common, on the path the harness sets
from sender_arguments import NUMBER_FORMS, bad_command_lines, project_version, range_cases


def expanded_client(app):
    # Outer width = right edge of Text1 + 2 frame widths; the client is that less one frame width.
    return px(EXPANDED_CLIENT_TWIPS) + sum(app.frame_extents()[:2])


DOUBLE_CLICK_INTERVAL = 0.4  # Qt's default: two clicks closer than this are one double-click


class StartUp(ProgramTest):
    def test_empty_store(self):
        app = self.start()
        self.assertEqual(app.wm_state(), "Normal")
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(app.geometry()[3], CLIENT_HEIGHT)
        self.assertNotIn("_NET_WM_STATE_ABOVE", app.net_wm_state())
        self.assertEqual(app.message_boxes(), [])
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        stored = self.config.read()
        self.assertEqual(stored.get("Com"), {"ComPort": "1", "Settings": "9600,n,8,1"})
        self.assertNotIn("Win", stored)
        self.assertEqual(stored["Ports"], {"COM1": self.radio.path}, "the program must not touch [Ports]")
        app.wait_lamp(GREEN)
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)

    def test_min_starts_minimized_and_keeps_the_normal_frame_width(self):
        for value in ("1", "2"):
            with self.subTest(Min=value):
                app = self.start(win={"Min": value})
                self.assertEqual(app.wm_state(), "Iconic")
                self.assertIn("_NET_WM_STATE_HIDDEN", app.net_wm_state())
                self.assertEqual(app.send(0, 1).returncode, 0)
                self.radio.expect(b"TX;")
                app.activate()
                wait_for("the window to be restored", lambda: app.wm_state() == "Normal")
                app.wait_client_width(COMPACT_CLIENT)
                app.wait_lamp(RED)
                app.expand()
                self.assertEqual(app.geometry()[2], expanded_client(app))
                self.assertEqual(self.config.value("Win", "Min"), value)
                self.finish(app)

    def test_top_puts_the_window_above_and_unchecking_releases_it(self):
        app = self.start(win={"Top": "1"})
        self.assertIn("_NET_WM_STATE_ABOVE", app.net_wm_state())
        app.wait_client_width(COMPACT_CLIENT)
        window = app.window()
        app.expand()
        before = app.geometry()
        app.click(*centre(CHECK2))
        wait_for("Top=0 in the settings file", lambda: self.config.value("Win", "Top") == "0")
        wait_for("_NET_WM_STATE_ABOVE to go", lambda: "_NET_WM_STATE_ABOVE" not in app.net_wm_state())
        self.assertEqual(windows_titled(), [window], "the window must keep its X11 id")
        self.assertEqual(app.geometry(), before)
        app.click(*centre(CHECK2))
        wait_for("Top=1 in the settings file", lambda: self.config.value("Win", "Top") == "1")
        wait_for("_NET_WM_STATE_ABOVE again", lambda: "_NET_WM_STATE_ABOVE" in app.net_wm_state())
        self.assertEqual(app.geometry(), before)

    def test_top_2_is_not_on_top(self):
        app = self.start(win={"Top": "2"})
        time.sleep(QUIET)
        self.assertNotIn("_NET_WM_STATE_ABOVE", app.net_wm_state())
        self.assertEqual(app.wm_state(), "Normal")

    def test_missing_port_shows_com_port_error_before_the_window(self):
        app = self.start(com={"ComPort": "2"}, ports={"COM1": self.radio.path, "COM2": "/nonexistent/tty"},
                         shown=False)
        box = app.wait_message_box()
        self.assertIsNone(app.wm_state(), "the main window must not be shown while the box is open")
        # The host link is up already: the message reaches the window, and meets a closed port.
        self.assertEqual(app.send(0, 1).stdout.strip(), "reached 1 window")
        app.dismiss(box)
        app.wait_shown()
        self.radio.expect_nothing()
        self.assertEqual(self.config.value("Com", "ComPort"), "2")
        app.wait_lamp(GREEN)
        app.send(0, 1)
        self.radio.expect_nothing()
        app.wait_lamp(GREEN)
        self.assertTrue(app.alive())

    def test_unusable_comport_value_keeps_com1_from_the_settings_step(self):
        for value in ("x", "7", "0", "-3"):
            with self.subTest(ComPort=value):
                app = self.start(com={"ComPort": value})
                self.assertEqual(app.message_boxes(), [])
                self.assertSendsAndShows(app, 0, 1, b"TX;", RED)
                self.assertEqual(self.config.value("Com", "ComPort"), value)
                self.finish(app)

    def test_stored_port_number_is_rounded_to_a_list_position(self):
        com3 = Radio()
        self.addCleanup(com3.close)
        for value in ("3", "2.5"):
            with self.subTest(ComPort=value):
                app = self.start(com={"ComPort": value}, ports={"COM1": self.radio.path, "COM3": com3.path})
                app.send(0, 1)
                com3.expect(b"TX;")
                self.radio.expect_nothing()
                self.assertEqual(self.config.value("Com", "ComPort"), "3")
                self.finish(app)
                com3.drain()

    def test_rejected_settings_string_is_restored_silently(self):
        app = self.start(com={"Settings": "9600,x,8,1"})
        time.sleep(QUIET)
        self.assertEqual(app.message_boxes(), [])
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        self.assertEqual(self.config.value("Com", "Settings"), "9600,x,8,1")
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)
        # Leaving the field checks the stored text.
        app.expand()
        app.click(*centre(TEXT1))
        app.key("Tab")
        box = app.wait_message_box()
        app.dismiss(box)
        self.assertSendsAndShows(app, 0, 0, b"RX;", GREEN)

    def test_stored_settings_are_applied_to_the_line(self):
        # A pseudo-terminal keeps only 8 data bits and no parity, so the line tells baud and stop bits.
        app = self.start(com={"Settings": "4800,n,8,2"})
        self.assertEqual(self.radio.termios(), (4800, "n", 8, True))
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)


class Panel(ProgramTest):
    def test_more_and_less_change_only_the_width(self):
        app = self.start()
        app.wait_client_width(COMPACT_CLIENT)
        x, y, _, height = app.geometry()
        self.assertEqual(app.frame_extents()[0], app.frame_extents()[1])
        app.expand()
        self.assertEqual(app.geometry(), (x, y, expanded_client(app), height))
        app.click(*centre(COMMAND1))
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(app.geometry(), (x, y, COMPACT_CLIENT, height))

    def test_access_keys_from_the_keyboard(self):
        app = self.start()
        app.activate()
        app.key("alt+t")  # "&Top" is enabled before the panel was ever opened
        wait_for("Top=1", lambda: self.config.value("Win", "Top") == "1")
        wait_for("_NET_WM_STATE_ABOVE", lambda: "_NET_WM_STATE_ABOVE" in app.net_wm_state())
        app.key("alt+m")
        app.wait_client_width(expanded_client(app))
        app.key("alt+l")
        app.wait_client_width(COMPACT_CLIENT)
        app.key("alt+t")  # disabled now, like the other option controls
        time.sleep(QUIET)
        self.assertEqual(self.config.value("Win", "Top"), "1")
        self.assertIn("_NET_WM_STATE_ABOVE", app.net_wm_state())

    def test_run_minimized_is_stored_and_changes_nothing_now(self):
        app = self.start()
        app.expand()
        before = app.geometry()
        app.click(*centre(CHECK1))
        wait_for("Min=1", lambda: self.config.value("Win", "Min") == "1")
        self.assertEqual(app.wm_state(), "Normal")
        self.assertEqual(app.geometry(), before)
        app.click(*centre(CHECK1))
        wait_for("Min=0", lambda: self.config.value("Win", "Min") == "0")

    def test_choosing_com2_moves_the_line(self):
        com2 = Radio()
        self.addCleanup(com2.close)
        app = self.start(ports={"COM1": self.radio.path, "COM2": com2.path})
        app.expand()
        app.click(*centre(COMBO1))
        time.sleep(0.3)
        app.key("Down", "Return")
        wait_for("ComPort=2", lambda: self.config.value("Com", "ComPort") == "2")
        app.send(0, 1)
        com2.expect(b"TX;")
        self.radio.expect_nothing()
        self.assertEqual(app.message_boxes(), [])

    def test_choosing_com2_while_transmitting_sends_the_first_radio_back_to_receive(self):
        com2 = Radio()
        self.addCleanup(com2.close)
        app = self.start(ports={"COM1": self.radio.path, "COM2": com2.path})
        app.expand()
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)
        app.click(*centre(COMBO1))
        time.sleep(0.3)
        app.key("Down", "Return")
        self.radio.expect(b"RX;")
        app.wait_lamp(GREEN)
        wait_for("ComPort=2", lambda: self.config.value("Com", "ComPort") == "2")
        # The host, still transmitting as far as it knows, ends its transmission on the new port.
        app.send(0, 0)
        com2.expect(b"RX;")
        self.radio.expect_nothing()


class FramelessManagers(ProgramTest):
    """EWMH window managers that tell no frame (dwm, bspwm, xmonad), each on a display of the test's own:
    the frame counts as none, the widths still change, and nothing waits on the manager after start-up."""

    EXPANDED_CLIENT = px(EXPANDED_CLIENT_TWIPS)  # with no frame, the outer width is the client width

    def setUp(self):
        # The display first, so that it goes last: the programs end on it before it ends.
        self.display = PrivateDisplay()
        self.addCleanup(self.display.close)
        super().setUp()

    def start_under(self, *options):
        manager = FakeWindowManager(*options)
        self.addCleanup(manager.close)
        app = self.start(shown=False)  # no manager sets WM_STATE here
        wait_for("the window to be mapped", lambda: app.map_state() == "IsViewable", timeout=10)
        return app, manager

    def assertPanelWorksAndHostIsServed(self, app, manager, asked):
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(len(manager.requests()), asked, "the frame is asked for once, at start-up")
        app.click(*centre(COMMAND1))
        # Right after the click: a program waiting for the manager's answer would leave this for later.
        self.assertEqual(app.send(0, 1).stdout.strip(), "reached 1 window")
        self.radio.expect(b"TX;")
        app.wait_client_width(self.EXPANDED_CLIENT)
        app.wait_lamp(RED)
        app.click(*centre(COMMAND1))
        self.assertSendsAndShows(app, 0, 0, b"RX;", GREEN)
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(len(manager.requests()), asked, "More and Less must not ask the manager again")

    def test_manager_without_the_frame_request(self):
        app, manager = self.start_under()
        self.assertPanelWorksAndHostIsServed(app, manager, asked=0)
        self.assertEqual(app.geometry()[3], CLIENT_HEIGHT)

    def test_manager_that_lists_the_frame_request_and_holds_back_its_answer(self):
        app, manager = self.start_under("--request")
        # The host's requests are served while the manager still holds back its answer.
        self.assertPanelWorksAndHostIsServed(app, manager, asked=1)
        self.assertEqual(manager.requests(), [f"{app.window():#x}"])
        # An answer that comes late changes nothing: the widths the program sets stay those it started with.
        manager.answer(4, 4, 20, 4)
        wait_for("the late frame extents", lambda: "= 4, 4, 20, 4" in xprop(app.window(), "_NET_FRAME_EXTENTS"))
        app.click(*centre(COMMAND1))
        app.wait_client_width(self.EXPANDED_CLIENT)
        app.click(*centre(COMMAND1))
        app.wait_client_width(COMPACT_CLIENT)
        self.assertEqual(len(manager.requests()), 1)


class SettingsField(ProgramTest):
    def test_typing_4800_key_by_key_stores_each_text_and_leaving_is_silent(self):
        app = self.start()
        app.expand()
        app.click(*centre(TEXT1))
        app.key("ctrl+a")
        typed = ""
        for ch in "4800,n,8,1":
            run("xdotool", "type", "--delay", "0", ch)
            typed += ch
            wait_for(f"Settings={typed}", lambda: self.config.value("Com", "Settings") == typed)
        app.key("Tab")
        time.sleep(QUIET)
        self.assertEqual(app.message_boxes(), [])
        self.assertEqual(self.radio.termios(), (4800, "n", 8, False))
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)

    def test_invalid_parity_shows_invalid_comport_settings_on_leaving(self):
        app = self.start()
        app.expand()
        app.click(*centre(TEXT1))
        app.key("ctrl+a")
        run("xdotool", "type", "--delay", "20", "9600,x,8,1")
        wait_for("Settings=9600,x,8,1", lambda: self.config.value("Com", "Settings") == "9600,x,8,1")
        self.assertEqual(app.message_boxes(), [], "typing alone shows nothing")
        app.key("Tab")
        box = app.wait_message_box()
        app.dismiss(box)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        self.assertEqual(self.config.value("Com", "Settings"), "9600,x,8,1")
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)


class SerialLine(ProgramTest):
    def test_port_locked_by_another_program_is_not_shared(self):
        holder = os.open(self.radio.path, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, holder)
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        app = self.start(shown=False)
        app.dismiss(app.wait_message_box())
        app.wait_shown()
        app.send(0, 1)
        self.radio.expect_nothing()

    def test_second_copy_cannot_take_the_open_port(self):
        first = self.start()
        other = Config()
        self.addCleanup(other.remove)
        other.write_sections({"COM1": self.radio.path})
        second = App(other)
        self.apps.append(second)
        second.window()
        second.dismiss(second.wait_message_box())
        self.assertSendsAndShows(first, 0, 1, b"TX;", RED)
        second.send(0, 1)
        self.radio.expect_nothing()

    def test_vanished_device_fails_the_write_and_the_program_lives_on(self):
        app = self.start()
        self.assertSendsAndShows(app, 0, 1, b"TX;", RED)
        self.radio.vanish()
        for state in (0, 1, 0):
            self.assertEqual(app.send(0, state).returncode, 0)
        time.sleep(QUIET)
        self.assertTrue(app.alive(), app.output())
        app.wait_lamp(RED)  # the last command that went out was "TX;"

class Store(ProgramTest):
    def test_read_only_settings_file_host_served_while_the_box_is_open(self):
        self.config.write_sections({"COM1": self.radio.path}, com={"Settings": "9600,n,8,1", "ComPort": "1"})
        os.chmod(self.config.path, 0o444)
        os.chmod(self.config.home, 0o555)
        self.addCleanup(os.chmod, self.config.home, 0o777)
        before = open(self.config.path).read()
        app = self.start(shown=False, unprivileged=True)
        # Saving ComPort fails: "Com port error", with the port open, before the window is shown.
        box = app.wait_message_box()
        self.assertIsNone(app.wm_state())
        self.assertEqual(app.send(0, 1).returncode, 0)
        self.radio.expect(b"TX;")
        app.dismiss(box)
        app.wait_shown()
        app.wait_lamp(RED)
        self.assertEqual(open(self.config.path).read(), before)

    def test_garbage_or_unreadable_file_is_no_crash(self):
        for name, content in (("binary", bytes(range(256)) * 8), ("no sections", b"=\n[\n]]]=[[\n\\\n\"\n"),
                              ("directory", None)):
            with self.subTest(file=name):
                if os.path.isdir(self.config.path):
                    os.rmdir(self.config.path)
                elif os.path.exists(self.config.path):
                    os.remove(self.config.path)
                if content is None:
                    os.mkdir(self.config.path)
                else:
                    with open(self.config.path, "wb") as f:
                        f.write(content)
                app = App(self.config)
                self.apps.append(app)
                app.window()
                deadline = time.monotonic() + 10
                while app.wm_state() is None and time.monotonic() < deadline:
                    for box in app.message_boxes():
                        app.dismiss(box)
                    time.sleep(0.05)
                app.wait_shown()
                app.click(*centre(SHAPE1))
                time.sleep(QUIET)
                self.assertTrue(app.alive(), app.output())
                self.finish(app)


class Tools(ProgramTest):
    def test_install_puts_programs_icon_and_desktop_file_in_place(self):
        prefix = os.path.join(self.config.home, "prefix")
        run("cmake", "--install", BUILD_DIR, "--prefix", prefix, timeout=60)
        for tool in ("tavilo-ptt", "tavilo-ptt-send", "tavilo-radio-sim"):
            self.assertTrue(os.access(os.path.join(prefix, "bin", tool), os.X_OK), tool)
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(os.path.join(prefix, "share/applications/tavilo-ptt.desktop"))
        entry = desktop["Desktop Entry"]
        self.assertEqual((entry["Type"], entry["Name"], entry["Exec"], entry["Icon"]),
                         ("Application", "TAVILO Kenwood PTT", "tavilo-ptt", "tavilo-ptt"))
        for size in (16, 32, 48):
            icon = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/tavilo-ptt.png")
            self.assertEqual(run("identify", "-format", "%wx%h", icon).stdout, f"{size}x{size}")


if __name__ == "__main__":
    unittest.main()
