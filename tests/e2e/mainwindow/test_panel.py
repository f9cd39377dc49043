"""The options panel: More>> and Less<< change only the window's width; the option controls take input
only while it is open ("Top" also before it was ever opened); "Top" and "Run Minimized" store each click,
and "Run Minimized" changes nothing now; the access keys, the tab order, and keys the window ignores."""
from behaviour import BehaviourTest
from host_requests import TX
from window_layout import CHECK1, CHECK2, COMMAND1, COMPACT_CLIENT_TWIPS, SHAPE1, px

COMPACT_CLIENT = px(COMPACT_CLIENT_TWIPS)
OPTION_CONTROLS = ("Combo1", "Text1", "Check1", "Check2")


def enabled(value, names=OPTION_CONTROLS):
    return {f"{name}.enabled": value for name in names}


class Panel(BehaviourTest):
    def place(self, program):
        state = program.state()
        return state.x, state.y, state.client_height

    def test_more_and_less_change_only_the_width(self):
        program = self.start()
        self.assertClientWidth(program, COMPACT_CLIENT)
        before = program.state()
        self.assertEqual(before.frame_left, before.frame_right, "the frame as wide on either side")
        self.assertControls(program, {"Command1.text": "&More>>", **enabled("0", OPTION_CONTROLS[:3]),
                                      "Check2.enabled": "1"})
        self.expand(program)
        self.assertEqual(self.place(program), self.place_of(before), "position and height with the panel open")
        self.assertControls(program, {"Command1.text": "&Less<<", **enabled("1")})
        program.screenshot("expanded")
        program.click(COMMAND1)
        self.assertClientWidth(program, COMPACT_CLIENT)
        self.assertEqual(self.place(program), self.place_of(before), "position and height with the panel closed")
        # Once the panel has opened and closed, "Top" takes no input either.
        self.assertControls(program, {"Command1.text": "&More>>", **enabled("0")})
        self.transmit(program)

    @staticmethod
    def place_of(state):
        return state.x, state.y, state.client_height

    def test_the_option_boxes_store_each_click_and_run_minimized_changes_nothing_now(self):
        program = self.start()
        self.expand(program)
        before = program.state()
        for ticked in ("1", "0"):
            with self.subTest(Top=ticked):
                program.click(CHECK2)
                self.assertStored("Win", "Top", ticked)
                self.assertOnTop(program, ticked == "1")
                self.assertControls(program, {"Check2.check": ticked})
        for ticked in ("1", "0"):
            with self.subTest(Min=ticked):
                program.click(CHECK1)
                self.assertStored("Win", "Min", ticked)
                self.assertControls(program, {"Check1.check": ticked})
                state = program.state()
                self.assertFalse(state.minimized, "not minimized now")
                self.assertEqual((state.x, state.y, state.client_width, state.client_height),
                                 (before.x, before.y, before.client_width, before.client_height))
        self.transmit(program)

    def test_access_keys_the_tab_order_and_keys_the_window_ignores(self):
        program = self.start()
        program.activate()
        program.click(SHAPE1)  # gives the window the keyboard; the lamp toggles
        self.assertRadio(TX)
        self.assertControls(program, {"focus": "Command1"}, "the first focus")
        # "&Top" takes input before the panel was ever opened.
        for ticked in ("1", "0", "1"):
            program.key("alt+t")
            self.assertStored("Win", "Top", ticked)
            self.assertOnTop(program, ticked == "1")
        program.key("alt+p")
        self.assertControls(program, {"focus": "Command1"}, "Alt+P while Run Minimized takes no input")
        program.key("space")
        self.assertClientWidth(program, self.expanded_client(program))
        self.assertControls(program, {"Command1.text": "&Less<<"}, "space on More>>")
        program.key("alt+s")
        self.assertControls(program, {"focus": "Check1"}, "Alt+S while Run Minimized takes input")
        order = []
        for _ in range(5):
            program.key("Tab")
            ok, controls = self.readable("controls", program.controls)
            order.append(controls["focus"] if ok else None)
        if order[0] is not None:
            self.assertEqual(order, ["Command1", "Check2", "Combo1", "Text1", "Check1"], "the tab order")
        # Enter and Escape mean nothing to this window: no default button, no cancel.
        program.key("Return", "Escape")
        self.assertNoBox(program)
        self.assertTrue(program.alive())
        self.assertClientWidth(program, self.expanded_client(program))
        self.assertControls(program, {"Command1.text": "&Less<<", "Check1.check": "0"}, "after Enter and Escape")
        self.assertStored("Win", "Min", None, timeout=0)
        program.key("alt+l")
        self.assertClientWidth(program, COMPACT_CLIENT)
        program.key("alt+m")
        self.assertClientWidth(program, self.expanded_client(program))
        program.key("alt+l")
        self.assertClientWidth(program, COMPACT_CLIENT)
        self.assertControls(program, {"Command1.text": "&More>>", **enabled("0")}, "after Alt+L")
        # Once the panel has opened and closed, "&Top" takes no input.
        program.key("alt+t")
        self.assertStored("Win", "Top", "1", timeout=0)
        self.assertNoBox(program)
        self.assertTrue(program.state().on_top, "still on top")
