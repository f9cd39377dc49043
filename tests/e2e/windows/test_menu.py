"""The Windows program's menu in both places it shows: the system menu (Alt+Space) and the popup (a
right-click). Both show the stored values' check marks; choices by keys and by clicks in either are
stored and show in the other (raising a line once its question is answered Yes), and are read back at the
next start; About and the question before raising a line, from either, are boxes titled with the
window's caption, About with OK only, the question with Yes and No, owned by the main window and centred
on it."""
from behaviour import BehaviourTest, raise_question
from driver import MENU
from project import CAPTION
from mainwindow.test_menu import ABOUT_TEXT, STORED_CHECKS, checks
from windows.driver import probe_text

OPENERS = ("system menu", "popup")


def up_to(item):
    """The keys from the system menu's bottom, where our items end, up to this item of ours."""
    return ["Up"] * (len(MENU) - MENU.index(item))


def down_to(item):
    """The keys from the popup's top, nothing highlighted, down to this item."""
    return ["Down"] * (MENU.index(item) + 1)


TO_SUBMENU = {"system menu": up_to("Transmit time-out") + ["Right"], "popup": down_to("Transmit time-out") + ["Right"]}

# Choices by real gestures, each with what the store holds afterwards and the check marks then; a step
# is a key or ("click", n) on the n-th item of the menu on top. A line raised asks first, answered Yes.
# The rows follow on from each other, from an empty store.
CHOICES = [
    ("10 minutes: Alt+Space, then keys", "system menu", TO_SUBMENU["system menu"] + ["Up", "Return"],
     ("TxTimeout", "10"), ("10 minutes", False, False)),
    ("Off: right-click, then clicks", "popup", [("click", 0), ("click", 0)],
     ("TxTimeout", "0"), ("Off", False, False)),
    ("2 minutes: right-click, then keys", "popup", TO_SUBMENU["popup"] + ["Down", "Down", "Return"],
     ("TxTimeout", "2"), ("2 minutes", False, False)),
    ("5 minutes: Alt+Space, keys, then a click", "system menu", TO_SUBMENU["system menu"] + [("click", 4)],
     ("TxTimeout", "5"), ("5 minutes", False, False)),
    ("RTS high: right-click, then a click", "popup", [("click", MENU.index("RTS high"))], ("RTS", "1"),
     ("5 minutes", False, True)),
    ("DTR high: Alt+Space, then keys", "system menu", up_to("DTR high") + ["Return"], ("DTR", "1"),
     ("5 minutes", True, True)),
    ("DTR high again: right-click, then keys", "popup", down_to("DTR high") + ["Return"], ("DTR", "0"),
     ("5 minutes", False, True)),
    ("RTS high again: Alt+Space, then keys", "system menu", up_to("RTS high") + ["Return"], ("RTS", "0"),
     ("5 minutes", False, False)),
    ("1 minute: right-click, a click, then keys", "popup", [("click", 0), "Down", "Down", "Return"],
     ("TxTimeout", "1"), ("1 minute", False, False)),
]
RAISING = {"RTS high: right-click, then a click": "RTS", "DTR high: Alt+Space, then keys": "DTR"}

ABOUT_GESTURES = [
    ("right-click, then a click", "popup", [("click", MENU.index("About"))]),
    ("Alt+Space, then keys", "system menu", up_to("About") + ["Return"]),
]


def rect_of(text):
    return tuple(int(v) for v in text.split(","))


class WindowMenu(BehaviourTest):
    def assertBothMenus(self, program, wanted, msg, openers=OPENERS):
        for opener in openers:
            self.assertEqual(program.menu_checks(opener), wanted, f"{msg}: the {opener}'s check marks")

    def assertCentred(self, seen, msg):
        """The box centred on the main window, kept within the work area."""
        box, owner, work = (rect_of(seen[name]) for name in ("box.rect", "main.rect", "work.rect"))
        wanted = []
        for axis in (0, 1):
            centred = owner[axis] + (owner[axis + 2] - box[axis + 2]) // 2
            wanted.append(max(work[axis], min(centred, work[axis] + work[axis + 2] - box[axis + 2])))
        self.assertTrue(all(abs(box[axis] - wanted[axis]) <= 1 for axis in (0, 1)),
                        f"{msg}: the box at {box[:2]} (size {box[2:]}), expected at {tuple(wanted)}: centred on "
                        f"{owner} within the work area {work}")

    def test_both_menus_show_the_stored_values(self):
        for stored, wanted in STORED_CHECKS:
            with self.subTest(stored=stored):
                program = self.start(stored={("Com", key): value for key, value in stored.items()})
                self.assertBothMenus(program, checks(*wanted), f"stored {stored}")
                self.finish(program)

    def test_choices_by_keys_and_clicks_in_either_menu_show_in_the_other(self):
        program = self.start()
        for what, opener, steps, (key, value), wanted in CHOICES:
            with self.subTest(what):
                program.walk_menu(opener, steps)
                self.assertEqual(program.menus_open(), 0, f"{what}: the menus closed")
                if what in RAISING:
                    program.answer(self.assertQuestion(program, raise_question(RAISING[what])), "Yes")
                self.assertStored("Com", key, value)
                other = "popup" if opener == "system menu" else "system menu"
                self.assertBothMenus(program, checks(*wanted), what, (other,))
        self.assertRadioSilent()  # choices while receiving send nothing
        self.finish(program)
        program = self.start()
        self.assertBothMenus(program, checks(*CHOICES[-1][4]), "after a new start")

    def test_the_question_before_raising_a_line_from_either_menu_is_owned_by_the_window_and_centred(self):
        program = self.start()
        gestures = [("RTS high: right-click, then a click", "popup", [("click", MENU.index("RTS high"))], "RTS"),
                    ("DTR high: Alt+Space, then keys", "system menu", up_to("DTR high") + ["Return"], "DTR")]
        for what, opener, steps, line in gestures:
            with self.subTest(what):
                program.walk_menu(opener, steps)
                seen = program.probe("box", probe_text(raise_question(line)), "5000")
                self.assertEqual(seen.get("box"), "1", f"{what}: the question")
                self.assertEqual((seen["title"], seen["buttons"], seen["icon"], seen["owner_is_main"]),
                                 (CAPTION, "2", "0", "1"), f"{what}: title, Yes and No, no icon, over the window")
                self.assertCentred(seen, what)
                self.assertEqual(program.probe("box", probe_text(raise_question(line)), "2000", "no").get("dismissed"),
                                 "1", f"{what}: No closes it")
        self.assertStored("Com", "RTS", None)  # No raises nothing
        self.assertStored("Com", "DTR", None)
        self.assertRadioSilent()

    def test_about_from_either_menu_is_a_box_owned_by_the_window_and_centred_on_it(self):
        program = self.start(stored={("Com", "TxTimeout"): "2"})
        for what, opener, steps in ABOUT_GESTURES:
            with self.subTest(what):
                program.walk_menu(opener, steps)
                seen = program.probe("box", probe_text(ABOUT_TEXT), "5000")
                self.assertEqual(seen.get("box"), "1", f"About by {what}: the box")
                self.assertEqual((seen["title"], seen["buttons"], seen["owner_is_main"]), (CAPTION, "1", "1"),
                                 f"About by {what}: title, OK only, over the main window")
                self.assertCentred(seen, f"About by {what}")
                self.assertEqual(program.probe("box", probe_text(ABOUT_TEXT), "2000", "dismiss").get("dismissed"), "1",
                                 f"About by {what}: OK closes it")
        self.assertStored("Com", "TxTimeout", "2")  # About changes nothing stored
        self.assertRadioSilent()  # and sends nothing
