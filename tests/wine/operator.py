#!/usr/bin/env python3
"""End-to-end tests of the Windows program under Wine for what the operator sees and chooses: the
window's icon following the lamp, the lamp's tooltip naming why a port would not open (also where no
box shows), the window's menu in the system menu and on a right-click (its check marks, choices made
with keys and clicks, what DTR high and RTS high do to a keyed radio, About), the transmit time-out,
and message boxes centred on the window. Same session and fixture as e2e.py.

Usage: operator.py CASE --bin DIR --build DIR (see e2e.py).
"""
import os
import re
import select
import sys
import termios
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from host_requests import RX, TX  # noqa: E402
from wine_session import (  # noqa: E402
    COMBO1, COMMAND1, GREEN, RED, SHAPE1, TEXT1, box_centre, check, client_point, expect_equal, icon_colour,
    main)

LAMP_TIP = "Turns red on TX; Click to toggle TX state"
COM_PORT_ERROR = "Com port error"
INVALID = "Invalid comport settings"
REACHED = (0, "reached 1 window")
BLANK = (40, 60)   # a client point between the lamp and the panel button, on no control

# The menu as both menus show it: the system menu has the system's own items above these.
MENU_ITEMS = ["Transmit time-out", "DTR high", "RTS high", "About"]
TIMEOUT_ITEMS = ["Off", "1 minute", "2 minutes", "3 minutes", "5 minutes", "10 minutes"]

# The time-out's minute shortened for the tests: a 1-minute time-out lasts this long.
MINUTE_MS = 600
PERIOD = MINUTE_MS / 1000
SHORT_MINUTE = {"TAVILO_TEST_MINUTE_MS": str(MINUTE_MS)}


def colour_name(colour):
    return {RED: "red", GREEN: "green"}[colour]


def transmit(s, what):
    expect_equal(s.send(0, 1), REACHED, what + ": the sender")
    s.radio.expect(TX, what)
    s.wait_lamp(RED, what)


def lamp_tip(s, state):
    """The lamp's tooltip, its lines joined with real line breaks."""
    tip = s.tooltip_at(state, box_centre(SHAPE1))
    expect_equal(tip["tooltip"], "1", "a tooltip over the lamp")
    return tip["tooltip_text"].replace("\\n", "\n")


def expect_lamp_tip(s, state, notes, what):
    expect_equal(lamp_tip(s, state), "\n".join([LAMP_TIP, *notes]), what + ": the lamp's tooltip")


def expect_no_box(s, what, wait_ms="1500"):
    for text in (COM_PORT_ERROR, INVALID):
        expect_equal(s.probe("box", text, wait_ms)["box"], "0", f"{what}: no \"{text}\"")


def open_panel(s, state):
    s.click(state, box_centre(COMMAND1))
    return s.probe("state")


def type_settings(s, state, text):
    """Replaces the settings field's text key by key; each key reopens the port, silently."""
    s.click(state, box_centre(TEXT1))
    s.keys("End", "shift+Home")
    s.type_text(text)
    end = time.time() + 10
    while time.time() < end and s.reg_query("Com", "Settings") != text:
        time.sleep(0.3)
    expect_equal(s.reg_query("Com", "Settings"), text, "the settings typed, stored")


def choose_com1(s, state):
    """COM1 from the closed port list: a key on it is a choice at once."""
    s.click(state, box_centre(COMBO1))
    s.keys("Escape")
    s.keys("Home")
    expect_equal(s.reg_query("Com", "ComPort"), "1", "COM1 chosen and stored")


def set_line_speed(s, speed):
    """Sets the line's speed from the radio's end: an open of the port sets it again."""
    attrs = termios.tcgetattr(s.radio.slave)
    attrs[4] = attrs[5] = speed
    termios.tcsetattr(s.radio.slave, termios.TCSANOW, attrs)


# The window's icons -----------------------------------------------------------------------------------

ICON_SIZES = ((32, 32), (16, 16))   # SM_CXICON and SM_CXSMICON at 96 DPI


def caption_icon(s, state):
    """The colour of the small icon as Wine draws it at the left of the window's caption."""
    side = int(state["client_x"]) - int(state["outer_left"])
    caption = int(state["client_y"]) - int(state["outer_top"]) - side
    rows = s.region(s.screenshot("caption"), int(state["outer_left"]) + side, int(state["outer_top"]) + side,
                    caption, caption)
    return icon_colour([0xFF000000 | (r << 16) | (g << 8) | b for row in rows for r, g, b in row])


def expect_window_icon(s, state, colour, what):
    wanted = {size: colour_name(colour) for size in ICON_SIZES}
    end = time.time() + 5
    while True:
        seen = s.window_icons(state)
        if seen == wanted or time.time() > end:
            break
        time.sleep(0.2)
    expect_equal(seen, wanted, what + ": the window's big and small icons")
    expect_equal(caption_icon(s, state), colour_name(colour), what + ": the icon in the caption")


# What changes the lamp, and the lamp it leaves; the icons follow it.
ICON_STEPS = [
    ("a transmit request", "transmit", TX, RED),
    ("a receive request", "receive", RX, GREEN),
    ("a click on the green lamp", "click", TX, RED),
    ("a receive request after the click", "receive", RX, GREEN),
    ("a transmit request again", "transmit", TX, RED),
    ("a click on the red lamp", "click", RX, GREEN),
]


def case_window_icon(s):
    s.reg_clear()
    state = s.start_program()
    expect_window_icon(s, state, GREEN, "at start-up")
    for what, gesture, wanted, colour in ICON_STEPS:
        if gesture == "click":
            s.click(state, box_centre(SHAPE1))
        else:
            expect_equal(s.send(0, 1 if gesture == "transmit" else 0), REACHED, what + ": the sender")
        s.radio.expect(wanted, what)
        s.wait_lamp(colour, what)
        expect_window_icon(s, state, colour, what)


# Why a port would not open ------------------------------------------------------------------------------

# A port that fails at start-up, the note the lamp's tooltip gets, and how it is made to open again.
# Under Wine, COM2 (mapped to a path that does not exist) opens and then takes no line settings:
# GetCommState fails with ERROR_INVALID_FUNCTION. COM4 has no device at all, where the host has at
# most one serial device of its own (Wine gives the host's devices the free numbers from COM3 on).
# A pty keeps no parity: Wine's SetCommState refuses even parity on it when the line was last set up
# the same way, so the second of start-up's two opens fails.
REFUSED = "9600,e,8,1"
PORT_FAILURES = [
    ("COM2, mapped to a path that does not exist", {("Com", "ComPort"): "2"},
     "COM2 could not be opened: it is not a serial port", "COM1 from the list"),
    ("COM4, no device", {("Com", "ComPort"): "4"},
     "COM4 could not be opened: it does not exist", "COM1 from the list"),
    ("settings the line refuses", {("Com", "Settings"): REFUSED},
     f"COM1 could not be opened: the device refused the settings {REFUSED}", "settings typed"),
]


def case_port_failure_note(s):
    for what, stored, note, reopen in PORT_FAILURES:
        port = stored.get(("Com", "ComPort"))
        if port == "4" and os.path.lexists(os.path.join(os.environ["WINEPREFIX"], "dosdevices", "com4")):
            print(f"not run here: {what}: this host gives Wine a COM4 device")
            continue
        s.store(stored)
        s.start_program(wait=False)
        seen = s.probe("box", COM_PORT_ERROR, "30000", "dismiss")
        expect_equal((seen["box"], seen["dismissed"]), ("1", "1"), f"{what}: \"{COM_PORT_ERROR}\" at start-up")
        state = s.wait_shown()
        expect_lamp_tip(s, state, [note], what)
        state = open_panel(s, state)
        if reopen == "COM1 from the list":
            choose_com1(s, state)
        else:
            type_settings(s, state, "9600,n,8,1")
        expect_no_box(s, f"{what}, {reopen}", "500")
        # The note goes once the port opens.
        expect_lamp_tip(s, state, [], f"{what}, {reopen}")
        transmit(s, f"{what}, {reopen}: transmit")
        s.stop_program()
        s.radio.expect(RX, f"{what}: closing while transmitting")


def case_port_note_without_box(s):
    # A key in the settings field reopens the port and shows no box whatever fails: only the tooltip
    # tells why the line is closed, and that it is open again.
    s.reg_clear()
    state = s.start_program()
    expect_lamp_tip(s, state, [], "at start-up")
    state = open_panel(s, state)
    # The blank after the settings reads as the same settings: the last two keys open the line with
    # them, and the second of two such opens is refused (see PORT_FAILURES).
    type_settings(s, state, REFUSED + " ")
    expect_no_box(s, "settings the line refuses, typed")
    expect_equal(s.probe("state")["focus"], "Text1", "the focus stays in the settings field")
    note = f"COM1 could not be opened: the device refused the settings {REFUSED}"
    expect_lamp_tip(s, state, [note], "settings the line refuses, typed")
    expect_equal(s.send(0, 1), REACHED, "transmit with the port closed: the sender")
    s.radio.expect(b"", "transmit with the port closed")
    s.wait_lamp(GREEN, "transmit with the port closed")
    unsent = "Last command \"TX;\" was not sent: the serial port is closed or not answering"
    expect_lamp_tip(s, state, [note, unsent], "a request with the port closed")
    s.click(state, box_centre(TEXT1))
    s.keys("End", *["BackSpace"] * 6)
    s.type_text("n,8,1")
    expect_equal(s.reg_query("Com", "Settings"), "9600,n,8,1", "the settings typed back")
    expect_no_box(s, "settings typed back", "500")
    expect_lamp_tip(s, state, [unsent], "settings typed back: the port open again")
    transmit(s, "transmit after the settings were typed back")
    expect_lamp_tip(s, state, [], "a request that reached the radio")


# The menu -------------------------------------------------------------------------------------------------

def wait_menus(s, count, what):
    end = time.time() + 5
    while True:
        menus = s.open_menus()
        if len(menus) == count or time.time() > end:
            expect_equal(len(menus), count, what + ": menus open")
            return menus
        time.sleep(0.1)


def point_at(s, x, y):
    # Without --sync, which waits long for a pointer that is there already.
    s.xdotool("mousemove", str(x), str(y))
    time.sleep(0.2)


def open_menu(s, state, opener):
    """Opens the system menu (Alt+Space) or the popup (a right-click in the client area)."""
    point_at(s, *client_point(state, BLANK))
    if opener == "system menu":
        s.xdotool("click", "1")   # the keyboard to the window; a click there does nothing else
        time.sleep(0.3)
        s.keys("alt+space")
    else:
        s.xdotool("click", "3")
        time.sleep(0.3)
    return wait_menus(s, 1, f"the {opener} opened")


def our_items(s, menu, opener):
    """The items of the window's menu as drawn, the system's own left out."""
    items = s.menu_items(menu)
    if opener == "system menu":
        check(len(items) > len(MENU_ITEMS), f"the system menu shows only {len(items)} items")
        return items[-len(MENU_ITEMS):]
    expect_equal(len(items), len(MENU_ITEMS), "the popup's items")
    return items


def close_menus(s, opener, what):
    """Escape from a submenu of the menu: the system menu takes one more, to leave the menu mode that
    would take the next click."""
    s.keys(*["Escape"] * (3 if opener == "system menu" else 2))
    expect_equal(s.probe("menus", "300")["menus"], "0", what + ": the menus closed")


def read_menu(s, state, opener):
    """The check marks of the menu and of its time-out submenu: {item: checked}, with the time-out items
    that are checked under "Transmit time-out"."""
    menu = open_menu(s, state, opener)[0]
    items = our_items(s, menu, opener)
    checks = {name: item[2] for name, item in zip(MENU_ITEMS, items)}
    s.keys(*(["Up"] * len(MENU_ITEMS) if opener == "system menu" else ["Down"]), "Right")
    submenu = wait_menus(s, 2, f"the {opener}'s time-out submenu")[0]
    timeouts = s.menu_items(submenu)
    expect_equal(len(timeouts), len(TIMEOUT_ITEMS), f"the {opener}'s time-out items")
    checks["Transmit time-out"] = [name for name, item in zip(TIMEOUT_ITEMS, timeouts) if item[2]]
    close_menus(s, opener, f"the {opener} read")
    return checks


def expected_checks(timeout, dtr, rts):
    return {"Transmit time-out": [timeout], "DTR high": dtr, "RTS high": rts, "About": False}


def expect_menus(s, state, wanted, what, openers=("system menu", "popup")):
    for opener in openers:
        expect_equal(read_menu(s, state, opener), wanted, f"{what}: the {opener}'s check marks")


# Stored values and the check marks they give, in both menus. A time-out the menu does not offer is off.
STORED_CHECKS = [
    ({}, ("Off", False, False)),
    ({"TxTimeout": "3", "DTR": "1"}, ("3 minutes", True, False)),
    ({"TxTimeout": "10", "RTS": "1"}, ("10 minutes", False, True)),
    ({"TxTimeout": "abc", "DTR": "1", "RTS": "1"}, ("Off", True, True)),
    ({"TxTimeout": "4", "DTR": "0", "RTS": "yes"}, ("Off", False, False)),
]


def case_menu_checks(s):
    for stored, wanted in STORED_CHECKS:
        what = f"stored {stored}"
        s.store({("Com", key): value for key, value in stored.items()})
        state = s.start_program()
        expect_menus(s, state, expected_checks(*wanted), what)
        s.stop_program()


def choose(s, state, opener, steps):
    """Opens the menu and takes these steps in it: a key, or ("click", n) on the n-th item of the menu on
    top (the popup or a submenu). A submenu opened by a click has no item selected: Down selects its
    first."""
    open_menu(s, state, opener)
    for step in steps:
        if isinstance(step, str):
            s.keys(step)
            continue
        menus = s.open_menus()
        left, _, width, _ = menus[0]
        items = s.menu_items(menus[0])
        top, bottom, _ = items[step[1]]
        point_at(s, left + width // 2, (top + bottom) // 2)
        s.xdotool("click", "1")
        time.sleep(0.4)


TO_SUBMENU = {"system menu": ["Up"] * 4 + ["Right"], "popup": ["Down", "Right"]}

# Choices by real gestures, each with what the store holds afterwards and the check marks then. The
# rows follow on from each other, from an empty store.
CHOICES = [
    ("10 minutes: Alt+Space, then keys", "system menu", TO_SUBMENU["system menu"] + ["Up", "Return"],
     ("TxTimeout", "10"), ("10 minutes", False, False)),
    ("Off: right-click, then clicks", "popup", [("click", 0), ("click", 0)],
     ("TxTimeout", "0"), ("Off", False, False)),
    ("2 minutes: right-click, then keys", "popup", TO_SUBMENU["popup"] + ["Down", "Down", "Return"],
     ("TxTimeout", "2"), ("2 minutes", False, False)),
    ("5 minutes: Alt+Space, keys, then a click", "system menu", TO_SUBMENU["system menu"] + [("click", 4)],
     ("TxTimeout", "5"), ("5 minutes", False, False)),
    ("RTS high: right-click, then a click", "popup", [("click", 2)], ("RTS", "1"), ("5 minutes", False, True)),
    ("DTR high: Alt+Space, then keys", "system menu", ["Up"] * 3 + ["Return"], ("DTR", "1"),
     ("5 minutes", True, True)),
    ("DTR high again: right-click, then keys", "popup", ["Down", "Down", "Return"], ("DTR", "0"),
     ("5 minutes", False, True)),
    ("RTS high again: Alt+Space, then keys", "system menu", ["Up", "Up", "Return"], ("RTS", "0"),
     ("5 minutes", False, False)),
    ("1 minute: right-click, a click, then keys", "popup", [("click", 0), "Down", "Down", "Return"],
     ("TxTimeout", "1"), ("1 minute", False, False)),
]


def case_menu_choices(s):
    s.reg_clear()
    state = s.start_program()
    for what, opener, steps, (key, value), wanted in CHOICES:
        choose(s, state, opener, steps)
        expect_equal(s.probe("menus", "300")["menus"], "0", what + ": the menus closed")
        expect_equal(s.reg_query("Com", key), value, f"{what}: {key} stored")
        # The other menu shows the choice too.
        other = "popup" if opener == "system menu" else "system menu"
        expect_menus(s, state, expected_checks(*wanted), what, (other,))
    s.radio.expect(b"", "choices while receiving")
    # The choices are read back at the next start.
    s.stop_program()
    state = s.start_program()
    expect_menus(s, state, expected_checks(*CHOICES[-1][4]), "after a new start")


# A modem line chosen while the radio is keyed or not: a keyed radio is sent to receive first, and the
# port is opened again (its line set up again: the speed the radio's end set goes back to the settings').
MODEM_LINE_CHOICES = [
    ("DTR high while transmitting", ["Up"] * 3 + ["Return"], "DTR", True),
    ("RTS high while transmitting", ["Up"] * 2 + ["Return"], "RTS", True),
    ("DTR high chosen again, lowering it, while receiving", ["Up"] * 3 + ["Return"], "DTR", False),
]


def case_modem_line_while_keyed(s):
    s.reg_clear()
    state = s.start_program()
    for what, keys, key, keyed in MODEM_LINE_CHOICES:
        before = s.reg_query("Com", key)
        if keyed:
            transmit(s, what + ": transmit first")
        set_line_speed(s, termios.B1200)
        choose(s, state, "system menu", keys)
        s.radio.expect(RX if keyed else b"", what)
        s.wait_lamp(GREEN, what)
        expect_equal(s.reg_query("Com", key), "0" if before == "1" else "1", f"{what}: {key} stored")
        expect_equal(s.radio.speed(), termios.B9600, what + ": the port opened and set up again")
        expect_no_box(s, what, "500")
        transmit(s, what + ": transmit afterwards")
        expect_equal(s.send(0, 0), REACHED, what + ": receive afterwards")
        s.radio.expect(RX, what + ": receive afterwards")


ABOUT_TEXT = "TAVILO Kenwood PTT\\nVersion 1.0.0"   # the probe reads "\n" as a line break
ABOUT_GESTURES = [
    ("right-click, then a click", "popup", [("click", 3)]),
    ("Alt+Space, then keys", "system menu", ["Up", "Return"]),
]


def case_menu_about(s):
    s.store({("Com", "TxTimeout"): "2"})
    state = s.start_program()
    for what, opener, steps in ABOUT_GESTURES:
        choose(s, state, opener, steps)
        seen = s.probe("box", ABOUT_TEXT, "5000")
        expect_equal(seen["box"], "1", f"About by {what}: the box")
        expect_equal((seen["title"], seen["buttons"], seen["owner_is_main"]), ("TAVILO PTT", "1", "1"),
                     f"About by {what}: title, OK only, over the main window")
        expect_centred(seen, f"About by {what}")
        expect_equal(s.probe("box", ABOUT_TEXT, "2000", "dismiss")["dismissed"], "1", f"About by {what}: OK")
    expect_equal(s.reg_query("Com", "TxTimeout"), "2", "About changes nothing stored")
    s.radio.expect(b"", "About sends nothing")


# The transmit time-out -------------------------------------------------------------------------------------

class Timeline:
    """The radio's line read in a thread of its own: each command with the time it arrived."""

    def __init__(self, master):
        self._master = master
        self._commands = []
        self._partial = b""
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stopping.is_set():
            ready, _, _ = select.select([self._master], [], [], 0.01)
            try:
                chunk = os.read(self._master, 256) if ready else b""
            except OSError:   # nobody has the line open just now
                chunk = b""
            if not chunk:
                continue
            now = time.monotonic()
            with self._lock:
                self._partial += chunk
                while b";" in self._partial:
                    command, _, self._partial = self._partial.partition(b";")
                    self._commands.append((now, command + b";"))

    def stop(self):
        self._stopping.set()
        self._thread.join(timeout=5)
        return self.commands()

    def commands(self):
        with self._lock:
            return list(self._commands)

    def wait_for(self, command, after, timeout):
        """The time the first `command` arrived after `after`, waiting for it; None if it did not come."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for at, seen in self.commands():
                if seen == command and at > after:
                    return at
            time.sleep(0.01)
        return None


def expect_timed_out(s, state, timeline, keyed_at, what):
    """RX; one period after the last transmit request, the lamp green, the tooltip's note with its time."""
    rx_at = timeline.wait_for(RX, keyed_at, PERIOD + 5)
    check(rx_at is not None, f"{what}: no RX; within {PERIOD + 5:.1f} s of the last transmit request")
    waited = rx_at - keyed_at
    # A timer fires no earlier than asked, and late only by the machine's load: a time-out of twice
    # the period is wrong, not late.
    check(PERIOD - 0.05 <= waited <= PERIOD + 0.45, f"{what}: RX; came {waited:.2f} s after the last TX;")
    s.wait_lamp(GREEN, what)
    expect_window_icon(s, state, GREEN, what)
    sent_at = time.time() - (time.monotonic() - rx_at)
    tip = lamp_tip(s, state)
    found = re.fullmatch(re.escape(LAMP_TIP) + r"\nTransmit time-out: sent RX; at (\d\d):(\d\d):(\d\d)", tip)
    check(found is not None, f"{what}: the lamp's tooltip: {tip!r}")
    at_local = time.localtime(sent_at)
    said = int(found[1]) * 3600 + int(found[2]) * 60 + int(found[3])
    clock = at_local.tm_hour * 3600 + at_local.tm_min * 60 + at_local.tm_sec
    check(abs(said - clock) <= 1 or abs(said - clock) >= 86399, f"{what}: the note's time {tip!r}, RX; came at "
          f"{time.strftime('%H:%M:%S', at_local)}")
    return rx_at


def case_transmit_timeout(s):
    s.store({("Com", "TxTimeout"): "1"})
    state = s.start_program(env=SHORT_MINUTE)
    s.radio.expect(b"", "at start-up")
    timeline = Timeline(s.radio.master)
    try:
        # One transmit request, then nothing.
        expect_equal(s.probe("send", "0", "1")["served"], "1", "a transmit request")
        tx_at = timeline.wait_for(TX, 0, 5)
        check(tx_at is not None, "a transmit request: no TX; at the radio")
        rx_at = expect_timed_out(s, state, timeline, tx_at, "one transmit request")
        # Time-out done: nothing more comes.
        time.sleep(3 * PERIOD)
        expect_equal([c for at, c in timeline.commands() if at > rx_at], [], "after the time-out")

        # Requests every half period keep the radio keyed, for about 2 s; the last one counts.
        count, interval_ms = 7, 300
        start = time.monotonic()
        expect_equal(s.probe("send-every", "0", "1", str(count), str(interval_ms))["served"], str(count),
                     "transmit requests every 0.3 s")
        keyed = [(at, c) for at, c in timeline.commands() if at > start]
        expect_equal([c for _, c in keyed], [TX] * count, "transmit requests every 0.3 s: at the radio")
        gaps = [b[0] - a[0] for a, b in zip(keyed, keyed[1:])]
        check(max(gaps) < PERIOD - 0.1, f"the requests came too far apart to keep the radio keyed: {gaps}")
        expect_timed_out(s, state, timeline, keyed[-1][0], "transmit requests every 0.3 s")

        # A receive request stops the time-out.
        before = time.monotonic()
        expect_equal(s.send_many([(0, 1), (0, 0)]), REACHED, "transmit, then receive")
        time.sleep(4 * PERIOD)
        expect_equal([c for at, c in timeline.commands() if at > before], [TX, RX],
                     "transmit, then receive, then four periods")
    finally:
        timeline.stop()
    expect_equal(s.reg_query("Com", "TxTimeout"), "1", "the time-out stays stored")


# Stored values that leave the time-out off; the store keeps them as they were.
TIMEOUT_OFF = [None, "0", "4", "abc", ""]


def case_transmit_timeout_off(s):
    for stored in TIMEOUT_OFF:
        what = f"TxTimeout {stored!r}"
        s.store({} if stored is None else {("Com", "TxTimeout"): stored})
        state = s.start_program(env=SHORT_MINUTE)
        transmit(s, what)
        time.sleep(4 * PERIOD)
        s.radio.expect(b"", f"{what}: four periods and more after a transmit request")
        s.wait_lamp(RED, what + ": still transmitting")
        expect_equal(s.reg_query("Com", "TxTimeout"), stored, what + ": stored as it was")
        s.stop_program()
        s.radio.expect(RX, what + ": closing while transmitting")
    # Chosen in the menu while transmitting, the time-out starts at once.
    state = s.start_program(env=SHORT_MINUTE)
    transmit(s, "before choosing 1 minute")
    timeline = Timeline(s.radio.master)
    try:
        choose(s, state, "popup", TO_SUBMENU["popup"] + ["Down"])
        chosen_at = time.monotonic()
        s.keys("Return")
        expect_timed_out(s, state, timeline, chosen_at, "1 minute chosen while transmitting")
    finally:
        timeline.stop()
    expect_equal(s.reg_query("Com", "TxTimeout"), "1", "1 minute chosen, stored")


# Message boxes over the main window ------------------------------------------------------------------------

def rect_of(text):
    return tuple(int(v) for v in text.split(","))


def expect_centred(seen, what, on=None):
    """The box centred on the main window (or on this rectangle), kept within the work area."""
    box = rect_of(seen["box.rect"])
    owner = on or rect_of(seen["main.rect"])
    work = rect_of(seen["work.rect"])
    wanted = []
    for axis in (0, 1):
        centred = owner[axis] + (owner[axis + 2] - box[axis + 2]) // 2
        wanted.append(max(work[axis], min(centred, work[axis] + work[axis + 2] - box[axis + 2])))
    check(all(abs(box[axis] - wanted[axis]) <= 1 for axis in (0, 1)),
          f"{what}: the box at {box[:2]} (size {box[2:]}), expected at {tuple(wanted)}: centred on {owner}"
          f" within the work area {work}")


def drag_window(s, state, to):
    """Moves the window by its caption, as a user does."""
    x, y = int(state["outer_left"]) + int(state["outer_width"]) // 2, int(state["outer_top"]) + 8
    s.xdotool("mousemove", "--sync", str(x), str(y))
    s.xdotool("mousedown", "1")
    for step in range(1, 11):
        s.xdotool("mousemove", str(x + (to[0] - int(state["outer_left"])) * step // 10),
                  str(y + (to[1] - int(state["outer_top"])) * step // 10))
        time.sleep(0.05)
    s.xdotool("mouseup", "1")
    time.sleep(0.5)
    moved = s.probe("state")
    expect_equal((int(moved["outer_left"]), int(moved["outer_top"])), to, "the window dragged by its caption")
    return moved


def case_box_centred_at_startup(s):
    # Before the window is shown: the box stands centred where the window then appears.
    s.store({("Com", "ComPort"): "2"})
    s.start_program(wait=False)
    seen = s.probe("box", COM_PORT_ERROR, "30000")
    expect_equal((seen["box"], seen["main_visible"]), ("1", "0"), f"\"{COM_PORT_ERROR}\" before the window shows")
    expect_equal(s.probe("box", COM_PORT_ERROR, "2000", "dismiss")["dismissed"], "1", "OK closes the box")
    state = s.wait_shown()
    shown = tuple(int(state[k]) for k in ("outer_left", "outer_top", "outer_width", "outer_height"))
    expect_equal(rect_of(seen["main.rect"]), shown, "the hidden window under the box, where it then appears")
    expect_centred(seen, f"\"{COM_PORT_ERROR}\" at start-up", on=shown)


# Where the window is moved before "Invalid comport settings" shows: in the open, and partly off the
# screen's left edge, where the centred box would leave the work area. The settings field stays on
# the screen.
BOX_PLACES = [(500, 400), (-100, 400)]


def case_box_centred_at_run_time(s):
    s.reg_clear()
    state = s.start_program()
    state = open_panel(s, state)
    for place in BOX_PLACES:
        what = f"\"{INVALID}\" with the window at {place}"
        state = drag_window(s, state, place)
        type_settings(s, state, "9600,x,8,1")
        s.keys("Tab")
        seen = s.probe("box", INVALID, "5000")
        expect_equal(seen["box"], "1", what)
        expect_equal(seen["owner_is_main"], "1", what + ": the box's owner")
        expect_equal(rect_of(seen["main.rect"])[:2], place, what + ": the main window where it was dragged")
        expect_centred(seen, what)
        expect_equal(s.probe("box", INVALID, "2000", "dismiss")["dismissed"], "1", what + ": OK closes the box")
        state = s.probe("state")
    s.radio.expect(b"", "settings rejected while receiving")


def leaving_store_empty(case):
    """The case, then an empty store: a case of another suite that starts the program as the store is
    must not meet COM2 or refused settings left from here."""
    def run(s):
        try:
            case(s)
        finally:
            s.stop_program()
            s.reg_clear()
    return run


CASES = {name[5:]: leaving_store_empty(fn) for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(main(CASES))
