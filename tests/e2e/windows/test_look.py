"""What the Windows program shows beyond what both programs show: the big and the small icon and the one
in the caption following the lamp, the controls' tooltips, the lamp's tooltip naming why a port would not
open and that a request was not sent, and the layout on a screen of 144 dots per inch."""
import os

from behaviour import COM_PORT_ERROR, BehaviourTest
import ptt.test_lamp as lamp
from host_requests import RX, TX
from window_layout import (CHECK1, CHECK2, CLIENT_HEIGHT_TWIPS, COMBO1, COMMAND1, COMPACT_CLIENT_TWIPS, GREEN, RED,
                           SHAPE1, TEXT1, centre, pixel_box, px)
from driver import wait_for

ICON_SIZES = ((32, 32), (16, 16))   # SM_CXICON and SM_CXSMICON at 96 DPI
COLOUR_NAMES = {RED: "red", GREEN: "green", lamp.NO_PORT: "grey"}


class WindowIcons(lamp.Icon):
    """The shared case's steps, each also read from the big and the small icon and from the caption."""

    def assertIcon(self, program, colour, what):
        super().assertIcon(program, colour, what)
        wanted = {size: COLOUR_NAMES[colour] for size in ICON_SIZES}
        seen = []

        def shown():
            seen[:] = [program.window_icons()]
            return seen[0] == wanted
        try:
            wait_for(f"the {COLOUR_NAMES[colour]} icons", shown, timeout=5.0, step=0.2)
        except AssertionError:
            self.fail(f"{what}: the window's big and small icons are {seen[0] if seen else None}, expected {wanted}")
        self.assertEqual(program.caption_icon(), COLOUR_NAMES[colour], f"{what}: the icon in the caption")


TOOLTIPS = [
    (SHAPE1, "Turns red on TX; Click to toggle TX state"),
    (COMMAND1, "Click to set options"),
    (COMBO1, "Set COM port for radio"),
    (TEXT1, "Enter baud rate, parity, bits, stop bits"),
    (CHECK1, "Always run minimized"),
    (CHECK2, "Always on top of other windows"),
]


class Tooltips(BehaviourTest):
    def test_each_control_has_its_tooltip(self):
        program = self.start()
        self.expand(program)
        for box, text in TOOLTIPS:
            with self.subTest(text):
                self.assertEqual(program.tooltip(centre(box)), text, f"the tooltip over the box {box}")


LAMP_TIP = TOOLTIPS[0][1]
# Under Wine a COM port whose link leads nowhere opens and then takes no line settings: GetCommState
# fails with ERROR_INVALID_FUNCTION. A COM port that Wine does not know has no device at all. A pty keeps
# no parity: Wine's SetCommState refuses even parity on it when the line was last set up the same way, so
# the second of start-up's two opens fails.
REFUSED = "9600,e,8,1"
REFUSED_NOTE = f"COM1 could not be opened: the device refused the settings {REFUSED}"
UNSENT_NOTE = "Last command \"TX;\" was not sent: the serial port is closed or not answering"
# A port that fails at start-up, the note the lamp's tooltip gets, and how it is made to open again.
PORT_FAILURES = [
    ("COM2, leading nowhere", {("Com", "ComPort"): "2"}, "COM2 could not be opened: it is not a serial port",
     "COM1 from the list"),
    ("COM4, no device", {("Com", "ComPort"): "4"}, "COM4 could not be opened: it does not exist",
     "COM1 from the list"),
    ("settings the line refuses", {("Com", "Settings"): REFUSED}, REFUSED_NOTE, "settings typed"),
]


class PortNotes(BehaviourTest):
    def assertLampTip(self, program, notes, what):
        tip = program.tooltip(centre(SHAPE1))
        self.assertIsNotNone(tip, f"{what}: a tooltip over the lamp")
        # The probe writes the tooltip's line breaks as "\n".
        self.assertEqual(tip.replace("\\n", "\n"), "\n".join([LAMP_TIP, *notes]), f"{what}: the lamp's tooltip")

    def type_settings(self, program, text):
        """Replaces the settings field's text key by key; each key reopens the port, silently."""
        program.click(TEXT1)
        program.key("End", "shift+Home")
        program.type(text)
        self.assertStored("Com", "Settings", text, timeout=10)

    def choose_com1(self, program):
        """COM1 from the closed port list: a key on it is a choice at once."""
        program.click(COMBO1)
        program.key("Escape", "Home")
        self.assertStored("Com", "ComPort", "1")

    def test_the_lamps_tooltip_names_why_the_port_failed_at_start_up_until_it_opens(self):
        dosdevices = os.path.join(os.environ["WINEPREFIX"], "dosdevices")
        for what, stored, note, reopen in PORT_FAILURES:
            with self.subTest(what):
                port = stored.get(("Com", "ComPort"))
                if port and os.path.lexists(os.path.join(dosdevices, f"com{port}")) and note.endswith("not exist"):
                    self.skipTest(f"{what}: this Wine prefix gives COM{port} a device")
                program = self.start(stored=stored, shown=False)
                self.dismissBox(program, COM_PORT_ERROR, timeout=30, shown=False)
                program.wait_shown()
                self.assertLampTip(program, [note], what)
                self.expand(program)
                if reopen == "COM1 from the list":
                    self.choose_com1(program)
                else:
                    self.type_settings(program, "9600,n,8,1")
                self.assertNoBox(program, within=0.5)
                # The note goes once the port opens.
                self.assertLampTip(program, [], f"{what}, {reopen}")
                self.transmit(program)
                program.close()
                program.wait_ended()
                self.assertRadio(RX)  # closing while transmitting
                self.finish(program)

    def test_without_a_box_only_the_lamps_tooltip_tells_why_the_line_is_closed(self):
        # A key in the settings field reopens the port and shows no box whatever fails.
        program = self.start()
        self.assertLampTip(program, [], "at start-up")
        self.expand(program)
        # The blank after the settings reads as the same settings: the last two keys open the line with
        # them, and the second of two such opens is refused.
        self.type_settings(program, REFUSED + " ")
        self.assertNoBox(program, within=1.5)
        self.assertControls(program, {"focus": "Text1"}, "the focus stays in the settings field")
        self.assertLampTip(program, [REFUSED_NOTE], "settings the line refuses, typed")
        self.assertReached(program.send(0, 1))
        self.assertRadioSilent()
        self.assertLamp(program, GREEN)
        self.assertLampTip(program, [REFUSED_NOTE, UNSENT_NOTE], "a request with the port closed")
        program.click(TEXT1)
        program.key("End", *["BackSpace"] * 6)
        program.type("n,8,1")
        self.assertStored("Com", "Settings", "9600,n,8,1")
        self.assertNoBox(program, within=0.5)
        self.assertLampTip(program, [UNSENT_NOTE], "settings typed back: the port open again")
        self.assertSendsAndShows(program, 0, 1, TX, RED)
        self.assertLampTip(program, [], "a request that reached the radio")


HIGH_DPI = 144
DESKTOP = "HKCU\\Control Panel\\Desktop"


class HighDpi(BehaviourTest):
    def set_screen_dpi(self, dpi):
        code, out = self.driver.wine.run("reg", "add", DESKTOP, "/v", "LogPixels", "/t", "REG_DWORD", "/d", dpi, "/f")
        self.assertEqual(code, 0, f"setting LogPixels: {out}")
        self.addCleanup(self.driver.wine.run, "reg", "delete", DESKTOP, "/v", "LogPixels", "/f")

    def assertRects(self, program, boxes, what):
        controls = program.controls()
        for name, box in boxes:
            self.assertEqual(controls.get(name + ".rect"), ",".join(map(str, pixel_box(box, HIGH_DPI))),
                             f"{what}: {name}'s box")

    def test_every_twip_position_is_converted_at_144_dots_per_inch(self):
        self.set_screen_dpi(HIGH_DPI)
        program = self.start()
        state = program.state()
        self.assertEqual(state.dpi, HIGH_DPI, "the screen's DPI")
        self.assertEqual(state.client_height, px(CLIENT_HEIGHT_TWIPS, HIGH_DPI), "client height")
        # The compact outer width is the compact client width in twips plus the frame.
        self.assertEqual(state.client_width, px(COMPACT_CLIENT_TWIPS, HIGH_DPI), "compact client width")
        self.assertGreater(state.frame, 0, "the frame has a width")
        self.assertRects(program, [("Label3", SHAPE1), ("Command1", COMMAND1)], "compact")
        program.click(centre(COMMAND1, HIGH_DPI))
        self.assertRects(program, [("Text1", TEXT1), ("Check2", CHECK2)], "expanded")
        program.screenshot("expanded-144dpi")
        self.assertEqual(program.pixel(*centre(SHAPE1, HIGH_DPI)), GREEN, "the lamp at 144 DPI")
