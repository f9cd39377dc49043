"""The behaviour cases' base class: a driver for the program the environment names, the radio on COM1 and
the store, and the words the cases check with, the same on both programs."""
import sys
import time
import unittest

import driver as interface
from driver import NotReadable, wait_for
from project import CAPTION
from window_layout import COMBO1, COMMAND1, EXPANDED_CLIENT_TWIPS, GREEN, RED, TEXT1, px

REJECTED = "9600,x,8,1"  # parses nowhere: leaving the field with it brings "Invalid comport settings"
COM_PORT_ERROR = "Com port error"
INVALID_SETTINGS = "Invalid comport settings"


def raise_question(line):
    """The question asked before "DTR high" or "RTS high" raises its line."""
    return f"Raising {line} keys radios and interfaces set for PTT on {line}. Raise it?"


def colour_of(state):
    """The lamp's colour after a request with this state went out (1 transmit, else receive)."""
    return RED if state in (1, "TX") else GREEN


class BehaviourTest(unittest.TestCase):
    def setUp(self):
        self._unread = {}
        self.addCleanup(self._tell_unread)
        self.driver = interface.current(self)
        self.radio = self.driver.radio
        self.store = self.driver.store

    def start(self, **kw):
        return self.driver.start(**kw)

    def finish(self, program):
        self.driver.finish(program)

    # What the radio receives.
    def assertRadio(self, wanted, radio=None, timeout=5.0):
        """Exactly these bytes reach the radio, and nothing after them for a while."""
        (radio or self.radio).expect(wanted, timeout=timeout)

    def assertRadioSilent(self, radio=None, within=None):
        (radio or self.radio).expect_nothing(within)

    def assertLine(self, wanted, msg=None, radio=None, timeout=5.0):
        """The radio's line comes to these settings (baud, parity, data bits, two stop bits): a procedure
        that closes and opens the port again passes through the pseudo-terminal's own settings."""
        line = radio or self.radio
        try:
            wait_for(f"the line at {wanted}", lambda: line.termios() == wanted, timeout=timeout)
        except AssertionError:
            self.assertEqual(line.termios(), wanted, msg)

    def answering(self, radio):
        """The test's radio answers as RADIO (a KenwoodRadio) until the end of the test; what it receives
        is recorded (the recorder returned)."""
        recorder = self.radio.answer(radio)
        self.addCleanup(recorder.stop)
        return recorder

    def record(self, radio=None):
        """Reads the radio in a thread of its own until the end of the test."""
        recorder = (radio or self.radio).record()
        self.addCleanup(recorder.stop)
        return recorder

    # The host.
    def assertReached(self, result, windows=1):
        """The sender served every message and counted this many windows."""
        wanted = f"reached {windows} window{'' if windows == 1 else 's'}"
        self.assertEqual((result.code, result.out.strip()), (0 if windows else 1, wanted), result.err)

    def assertSendsAndShows(self, program, function, state, line, colour):
        self.assertReached(program.send(function, state))
        self.assertRadio(line)
        self.assertLamp(program, colour)

    def transmit(self, program):
        self.assertSendsAndShows(program, 0, 1, b"TX;", RED)

    # The window.
    def assertLamp(self, program, colour, timeout=5.0):
        seen = []

        def shows():
            seen[:] = [program.lamp()]
            return seen[0] == colour
        try:
            wait_for(f"the lamp to show {colour}", shows, timeout, step=0.05)
        except AssertionError:
            self.fail(f"the lamp shows {seen[0] if seen else None}, expected {colour}")

    def assertOnTop(self, program, on_top=True):
        """The window is on top (or not) now or within five seconds."""
        wait_for(f"the window {'' if on_top else 'not '}on top", lambda: program.state().on_top == on_top,
                 timeout=5, step=0.1)

    def assertClientWidth(self, program, width, timeout=5.0):
        seen = []

        def has():
            seen[:] = [program.state().client_width]
            return seen[0] == width
        try:
            wait_for(f"a client width of {width} px", has, timeout, step=0.05)
        except AssertionError:
            self.fail(f"the client area is {seen[0] if seen else None} px wide, expected {width}")

    def expanded_client(self, program):
        """The open panel's client width: up to the settings field's right edge, and the frame's width."""
        return px(EXPANDED_CLIENT_TWIPS) + program.state().frame

    def expand(self, program):
        program.click(COMMAND1)
        self.assertClientWidth(program, self.expanded_client(program))

    def readable(self, what, read):
        """(True, what read() gives), or (False, None) where the driver cannot read it from outside the
        program; the test then says, on standard error, what it did not check and where that is checked."""
        try:
            return True, read()
        except NotReadable as reason:
            self._unread.setdefault(what, str(reason))
            return False, None

    def _tell_unread(self):
        for what, reason in self._unread.items():
            print(f"\n{self.id()}: {what} not checked on this program: {reason}", file=sys.stderr)

    def assertControls(self, program, wanted, msg=None):
        """The controls show these values ({"Command1.text": "&More>>", ...}), where they can be read."""
        ok, controls = self.readable("controls", program.controls)
        if ok:
            self.assertEqual({k: controls.get(k) for k in wanted}, wanted, msg)

    def assertTooltip(self, program, point, check, msg):
        """check(text) holds for the tooltip that shows at this point, where it can be read."""
        ok, text = self.readable("tooltip", lambda: program.tooltip(point))
        if ok:
            self.assertTrue(text is not None and check(text), f"{msg}: the tooltip says {text!r}")

    # Message boxes.
    def assertBox(self, program, text, timeout=10.0, shown=None):
        """The box saying `text` comes, titled with the window's caption, with OK only and no icon where the
        driver can tell; returns it."""
        box = program.wait_box(text, timeout)
        if box.title is not None:
            self.assertEqual(box.title, CAPTION, f"\"{text}\": the title")
        if box.buttons is not None:
            self.assertEqual((box.buttons, box.icon), (1, False), f"\"{text}\": OK only, no icon")
        if shown is not None and box.main_shown is not None:
            self.assertEqual(box.main_shown, shown, f"the main window {'' if shown else 'not '}shown under \"{text}\"")
        return box

    def assertQuestion(self, program, text, timeout=10.0):
        """The question `text` comes in a box with Yes and No and no icon, owned by the main window, where
        the driver can tell; returns it."""
        box = program.wait_box(text, timeout)
        if box.buttons is not None:
            self.assertEqual((box.buttons, box.icon), (2, False), f"\"{text}\": Yes and No, no icon")
        if box.owned is not None:
            self.assertTrue(box.owned, f"\"{text}\": the box belongs to the main window")
        return box

    def assertNoBox(self, program, within=None):
        time.sleep(self.driver.quiet if within is None else within)
        self.assertEqual(program.boxes(), [], "no message box")

    def dismissBox(self, program, text, **kw):
        program.dismiss(self.assertBox(program, text, **kw))

    # The store.
    def assertStored(self, section, key, value, timeout=5.0):
        """The store holds this value (None: none), now or within the timeout."""
        seen = []

        def holds():
            seen[:] = [self.store.read(section, key)]
            return seen[0] == value
        try:
            wait_for(f"{section}\\{key}={value!r}", holds, timeout, step=0.1)
        except AssertionError:
            shown = seen[0] if not seen or seen[0] is None or len(seen[0]) < 80 else seen[0][:40] + "..."
            self.fail(f"the store holds {section}\\{key}={shown!r}, expected {value!r}")

    # Steps many cases take, as a user takes them.
    def choose_port(self, program, key):
        """Opens the port list with the mouse and moves one entry with the keyboard, then Return."""
        program.click(COMBO1)
        time.sleep(0.3)
        program.key(key, "Return")

    def type_rejected_settings(self, program):
        """Opens the panel and types settings the line rejects; the focus stays in the field. Each key
        reopens the port, so this comes before the radio is keyed."""
        self.expand(program)
        program.click(TEXT1)
        program.key("End", "shift+Home")
        program.type(REJECTED)
        self.assertStored("Com", "Settings", REJECTED, timeout=10)
        self.assertControls(program, {"focus": "Text1"}, "the focus while typing")
