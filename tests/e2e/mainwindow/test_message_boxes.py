"""Where the program's message boxes stand: centred on the main window, at run time wherever the user has
moved it and at start-up where the window, not shown yet, then appears; kept within the work area where
centring would take them past the screen's edge; and wide enough for their title."""
import time

from behaviour import COM_PORT_ERROR, INVALID_SETTINGS, REJECTED, BehaviourTest
from window_layout import TEXT1

# Where the user moves the window (its frame's upper-left corner) before "Invalid comport settings"
# shows: in the open, and partly off the screen's left edge, where the centred box would leave the work
# area. The settings field stays on the screen.
BOX_PLACES = [(500, 400), (-100, 400)]


def centred_within(box, owner, work):
    """The upper-left corner of a box of this frame centred on `owner`, moved as little as keeps it inside
    `work`."""
    corner = []
    for axis in (0, 1):
        centred = owner[axis] + (owner[axis + 2] - box[axis + 2]) // 2
        corner.append(max(work[axis], min(centred, work[axis] + work[axis + 2] - box[axis + 2])))
    return tuple(corner)


class Placement(BehaviourTest):
    def settled_box(self, program, text, shown):
        """The box once its window has come and the desktop has framed it."""
        self.assertBox(program, text, shown=shown)
        time.sleep(self.driver.quiet)
        return program.wait_box(text)

    def assertCentred(self, box, owner, what):
        work = self.driver.work_area()
        wanted = centred_within(box.frame, owner, work)
        off = tuple(abs(box.frame[axis] - wanted[axis]) for axis in (0, 1))
        self.assertTrue(all(off[axis] <= self.driver.box_slack[axis] for axis in (0, 1)),
                        f"{what}: the box at {box.frame[:2]} (size {box.frame[2:]}), expected at {wanted} (within "
                        f"{self.driver.box_slack} px): centred on {owner} within the work area {work}")

    def assertWideEnough(self, box, what):
        """A box as narrow as its text would show its title cut short beside the frame's buttons."""
        if self.driver.box_title_room is not None:
            width = (box.geometry or box.frame)[2]
            self.assertGreaterEqual(width, self.driver.box_title_room, f"{what}: room for the title")

    def test_a_box_at_start_up_stands_centred_where_the_window_then_appears(self):
        program = self.start(stored={("Com", "ComPort"): "2"}, shown=False)  # COM2 leads nowhere
        box = self.settled_box(program, COM_PORT_ERROR, shown=False)
        program.dismiss(box)
        program.wait_shown()
        time.sleep(self.driver.quiet)
        frame = program.frame_geometry()
        if box.main_frame is not None:
            self.assertEqual(box.main_frame, frame, "the hidden window under the box, where it then appears")
        self.assertCentred(box, frame, f"\"{COM_PORT_ERROR}\" at start-up")
        self.assertWideEnough(box, f"\"{COM_PORT_ERROR}\"")

    def test_a_box_at_run_time_stands_centred_on_the_window_where_it_was_moved(self):
        program = self.start()
        self.expand(program)
        for place in BOX_PLACES:
            what = f"\"{INVALID_SETTINGS}\" with the window at {place}"
            with self.subTest(place=place):
                frame = program.drag_to(*place)
                self.assertEqual(frame[:2], place, "the window moved by its caption")
                program.click(TEXT1)
                program.key("End", "shift+Home")
                program.type(REJECTED)
                self.assertStored("Com", "Settings", REJECTED, timeout=10)
                program.key("Tab")
                box = self.settled_box(program, INVALID_SETTINGS, shown=True)
                try:
                    if box.owned is not None:
                        self.assertTrue(box.owned, f"{what}: the box belongs to the main window")
                    if box.main_frame is not None:
                        self.assertEqual(box.main_frame, frame, f"{what}: the main window where it was moved")
                    self.assertCentred(box, frame, what)
                    self.assertWideEnough(box, what)
                finally:
                    program.dismiss(box)  # whatever the checks found: the window cannot be moved under the box
        self.assertRadioSilent()
