# End-to-end tests of what only the Linux program has: window managers that tell no frame, a settings
# file that cannot be written or does not parse, the install step. The real binary on Xvfb with openbox,
# a pseudo-terminal as the radio. (What both programs do is checked once, in tests/e2e.)
import configparser
import os
import time
import unittest

from harness import (BUILD_DIR, CLIENT_HEIGHT, COMMAND1, COMPACT_CLIENT, EXPANDED_CLIENT_TWIPS, GREEN, QUIET,
                     RED, SHAPE1, App, FakeWindowManager, PrivateDisplay, ProgramTest, centre, px, run, wait_for,
                     xprop)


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


class Store(ProgramTest):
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
