"""EWMH window managers that tell no frame (dwm, bspwm, xmonad), each on a display of the test's own with
fake_wm.py as the manager: the frame counts as none, More>> and Less<< still change the width, and nothing
waits on the manager after start-up, not even an answer to the frame request that comes late or never."""
from behaviour import BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from linux.x11_tools import FakeWindowManager, PrivateDisplay
from window_layout import CLIENT_HEIGHT_TWIPS, COMMAND1, COMPACT_CLIENT_TWIPS, EXPANDED_CLIENT_TWIPS, GREEN, RED, px

COMPACT_CLIENT = px(COMPACT_CLIENT_TWIPS)
EXPANDED_CLIENT = px(EXPANDED_CLIENT_TWIPS)  # with no frame, the outer width is the client width
LATE_FRAME = (4, 4, 20, 4)  # left, right, top, bottom


class FramelessManagers(BehaviourTest):
    def setUp(self):
        # The display first, so that it goes last: the programs end on it before it ends.
        self.display = PrivateDisplay()
        self.addCleanup(self.display.close)
        super().setUp()

    def start_under(self, *options):
        manager = FakeWindowManager(*options)
        self.addCleanup(manager.close)
        program = self.start(shown=False)  # no manager sets WM_STATE here
        wait_for("the window to be mapped", lambda: program.map_state() == "IsViewable", timeout=10)
        return program, manager

    def assertPanelWorksAndHostIsServed(self, program, manager, asked):
        self.assertClientWidth(program, COMPACT_CLIENT)
        self.assertEqual(len(manager.requests()), asked, "the frame is asked for once, at start-up")
        program.click(COMMAND1)
        # Right after the click: a program waiting for the manager's answer would leave this for later.
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX)
        self.assertClientWidth(program, EXPANDED_CLIENT)
        self.assertLamp(program, RED)
        program.click(COMMAND1)
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)
        self.assertClientWidth(program, COMPACT_CLIENT)
        self.assertEqual(len(manager.requests()), asked, "More and Less must not ask the manager again")

    def test_manager_without_the_frame_request(self):
        program, manager = self.start_under()
        self.assertPanelWorksAndHostIsServed(program, manager, asked=0)
        self.assertEqual(program.state().client_height, px(CLIENT_HEIGHT_TWIPS))

    def test_manager_that_lists_the_frame_request_and_holds_back_its_answer(self):
        program, manager = self.start_under("--request")
        # The host's requests are served while the manager still holds back its answer.
        self.assertPanelWorksAndHostIsServed(program, manager, asked=1)
        self.assertEqual(manager.requests(), [f"{program.window():#x}"])
        # An answer that comes late changes nothing: the widths the program sets stay those it started with.
        manager.answer(*LATE_FRAME)
        wait_for("the late frame extents", lambda: program.frame_extents() == LATE_FRAME)
        program.click(COMMAND1)
        self.assertClientWidth(program, EXPANDED_CLIENT)
        program.click(COMMAND1)
        self.assertClientWidth(program, COMPACT_CLIENT)
        self.assertEqual(len(manager.requests()), 1)
