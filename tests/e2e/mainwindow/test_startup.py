"""The window as start-up leaves it: from an empty store compact, normal, not on top, on COM1 at the
default settings with a green lamp; "Min" starts it minimized and it restores at the normal widths; "Top"
puts it on top and unticking releases it; a "Top" of neither 0 nor 1 is not on top."""
import time

from behaviour import BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from window_layout import (CHECK2, CLIENT_HEIGHT_TWIPS, COMMAND1, COMPACT_CLIENT_TWIPS, DPI, GREEN, RED, SHAPE1,
                           pixel_box, px)

COMPACT_CLIENT = px(COMPACT_CLIENT_TWIPS)
CLIENT_HEIGHT = px(CLIENT_HEIGHT_TWIPS)
BS_3STATE = "5"  # three-state and not automatic: a click changes nothing until the program sets the value


def rect_text(box):
    return ",".join(str(v) for v in pixel_box(box))


class EmptyStore(BehaviourTest):
    def test_an_empty_store_starts_a_compact_window_on_com1_at_the_default_settings(self):
        program = self.start()
        self.assertRadioSilent()  # start-up writes nothing to the radio
        state = program.state()
        self.assertEqual((state.shown, state.minimized, state.on_top), (True, False, False), "normal, not on top")
        self.assertEqual((state.client_width, state.client_height), (COMPACT_CLIENT, CLIENT_HEIGHT), "compact")
        self.assertEqual((state.minimize_box, state.maximize_box, state.resizable, state.taskbar),
                         (True, False, False, True), "the frame: minimize, maximize, resizing, taskbar entry")
        self.assertEqual(state.dpi, DPI)
        self.assertNoBox(program)
        self.assertEqual(self.radio.termios(), (9600, "n", 8, False))
        self.assertEqual(self.store.section("Com"), {"ComPort": "1", "Settings": "9600,n,8,1"})
        self.assertFalse(self.store.section("Win"), "nothing stored under Win before a click")
        self.assertControls(program, {
            "caption": "TAVILO Kenwood PTT", "Command1.text": "&More>>", "Command1.rect": rect_text(COMMAND1),
            "Combo1.enabled": "0", "Text1.enabled": "0", "Check1.enabled": "0", "Check2.enabled": "1",
            "Check1.check": "0", "Check2.check": "0", "Check1.style": BS_3STATE, "Check2.style": BS_3STATE,
            "Combo1.index": "0", "Combo1.count": "4", "Text1.text": "9600,n,8,1",
            "Label3.rect": rect_text(SHAPE1)})  # the click target moved onto the lamp's box
        program.screenshot("collapsed")
        self.assertLamp(program, GREEN)
        # The circle is as high as the box and centred in it: the box's corners are not lamp, its sides are.
        left, top, width, height = pixel_box(SHAPE1)
        self.assertNotEqual(program.pixel(left + 1, top + 1), GREEN, "the box's corner painted as lamp")
        self.assertEqual(program.pixel(left + (width - height) // 2 + 3, top + height // 2), GREEN,
                         "the circle reaches the box's height")
        self.transmit(program)


class StartMinimized(BehaviourTest):
    def test_min_starts_minimized_and_the_window_restores_at_the_normal_widths(self):
        for value in ("1", "2"):  # ticked, greyed
            with self.subTest(Min=value):
                program = self.start(stored={("Win", "Min"): value})
                wait_for("the window minimized", lambda: program.state().minimized, timeout=10, step=0.2)
                self.assertControls(program, {"Check1.check": value})
                self.assertNoBox(program)
                self.assertReached(program.send(0, 1))  # the host is served while minimized
                self.assertRadio(TX)
                program.restore()
                wait_for("the window restored", lambda: not program.state().minimized, timeout=10, step=0.2)
                # The compact width holds the frame of the normal window, measured while it was to start minimized.
                self.assertClientWidth(program, COMPACT_CLIENT)
                self.assertLamp(program, RED)
                self.expand(program)
                self.assertStored("Win", "Min", value)
                program.close()
                self.assertEqual(program.wait_ended(), 0)
                self.assertRadio(RX)
                self.finish(program)


class OnTop(BehaviourTest):
    def test_top_puts_the_window_on_top_and_unticking_releases_it(self):
        program = self.start(stored={("Win", "Top"): "1"})
        state = program.state()
        self.assertEqual((state.on_top, state.minimized), (True, False))
        self.assertControls(program, {"Check2.check": "1"})
        self.assertStored("Win", "Top", "1")
        self.assertClientWidth(program, COMPACT_CLIENT)
        self.expand(program)
        before = program.state()
        place = lambda s: (s.window, s.x, s.y, s.client_width, s.client_height)
        for ticked in ("0", "1"):
            with self.subTest(Top=ticked):
                program.click(CHECK2)
                self.assertStored("Win", "Top", ticked)
                self.assertOnTop(program, ticked == "1")
                self.assertControls(program, {"Check2.check": ticked})
                # The same window, in the same place: a window made anew would no longer hear the host.
                self.assertEqual(place(program.state()), place(before))
                self.assertSendsAndShows(program, 0, 1, TX, RED)
                self.assertSendsAndShows(program, 0, 0, RX, GREEN)

    def test_a_top_of_2_is_not_on_top(self):
        program = self.start(stored={("Win", "Top"): "2"})
        time.sleep(self.driver.quiet)
        state = program.state()
        self.assertEqual((state.on_top, state.minimized), (False, False))
        self.assertControls(program, {"Check2.check": "2"})
        self.assertNoBox(program)
        self.assertStored("Win", "Top", "2")
        self.transmit(program)
