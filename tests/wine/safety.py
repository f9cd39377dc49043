#!/usr/bin/env python3
"""End-to-end tests of the Windows program under Wine for the faults operators fear most: a transmitter
left keyed, or keyed when nobody asked: a press that leaves the settings field, a press on the lamp whose
capture is lost. Same session and fixture as e2e.py. (Every ending, the host served while the box of
rejected settings waits, commands cut by a stalled line and the modem lines the store asks for are
behaviour cases of tests/e2e, on both programs.)

Usage: safety.py CASE --bin DIR --build DIR (see e2e.py).
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from host_requests import RX, TX  # noqa: E402
from wine_session import (  # noqa: E402
    CHECK2, COMBO1, COMMAND1, COMPACT_CLIENT, GREEN, RED, SHAPE1, TEXT1, box_centre, expect_equal, main)

REJECTED = "9600,x,8,1"   # parses nowhere: leaving the field with it brings the box
INVALID = "Invalid comport settings"
REACHED = (0, "reached 1 window")


def colour_of(state):
    return RED if state == "TX" else GREEN


def type_rejected_settings(s):
    """Starts the program, opens the panel and types settings the line rejects; the focus stays in the
    field. Each key reopens the port, so this comes before the radio is keyed."""
    state = s.start_program()
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    s.click(state, box_centre(TEXT1))
    s.keys("End", "shift+Home")
    s.type_text(REJECTED)
    end = time.time() + 10
    while time.time() < end and s.reg_query("Com", "Settings") != REJECTED:
        time.sleep(0.3)
    expect_equal(s.reg_query("Com", "Settings"), REJECTED, "the rejected text, stored as typed")
    expect_equal(s.probe("state")["focus"], "Text1", "the focus while typing")
    return state


def transmit(s, what):
    expect_equal(s.send(0, 1), REACHED, what + ": the sender")
    s.radio.expect(TX, what)
    s.wait_lamp(RED, what)


# Presses that move the focus out of the field: a click on a control, which acts only after the box,
# or a press held and released off the control, which is no click, and whose release brings the box.
# What the window shows while the box is up, and after OK; "open" stands for the open panel's client
# width, as measured before the press.
OPEN_PANEL = {"Command1.text": "&Less<<", "client_width": "open", "Text1.enabled": "1"}
LEAVING_PRESSES = [
    ("a click on the panel button", "Command1", "click", OPEN_PANEL,
     {"Command1.text": "&More>>", "client_width": str(COMPACT_CLIENT), "Text1.enabled": "0"}),
    ("a click on Top", "Check2", "click", dict(OPEN_PANEL, **{"Check2.check": "0", "topmost": "0"}),
     dict(OPEN_PANEL, **{"Check2.check": "1", "topmost": "1"})),
    ("a press on the panel button, released off it", "Command1", "drag off", OPEN_PANEL, OPEN_PANEL),
]
BOXES = {"Command1": COMMAND1, "Check2": CHECK2}


def case_press_leaving_field_shows_box_first(s):
    for what, control, gesture, before, after in LEAVING_PRESSES:
        s.reg_clear()
        state = type_rejected_settings(s)
        measured = {"open": s.probe("state")["client_width"]}
        before, after = ({k: measured.get(v, v) for k, v in d.items()} for d in (before, after))
        if gesture == "click":
            s.click(state, box_centre(BOXES[control]))
        else:
            s.hover(state, box_centre(BOXES[control]))
            s.xdotool("mousedown", "1")
            expect_equal(s.probe("box", INVALID, "1500")["box"], "0", f"{what}: no box while the press is held")
            expect_equal(s.probe("state")["focus"], control, f"{what}: the press took the focus")
            s.hover(state, (1, 1))
            s.xdotool("mouseup", "1")
        expect_equal(s.probe("box", INVALID, "5000")["box"], "1", f"{what}: \"{INVALID}\"")
        during = s.probe("state")
        expect_equal({key: during.get(key) for key in before}, before, f"{what}: under the box, nothing acted yet")
        expect_equal(s.probe("box", INVALID, "2000", "dismiss")["dismissed"], "1", f"{what}: OK closes the box")
        time.sleep(0.5)   # time for a click to act, where none may
        s.wait_state(after, f"{what}: after the box")
        expect_equal(s.probe("box", INVALID, "1000")["box"], "0", f"{what}: one box only")
        transmit(s, f"{what}: transmit afterwards")
        s.stop_program()
        s.radio.expect(RX, f"{what}: closing while transmitting")


# Between the press on the lamp and the release over it: the press alone; its capture cancelled as
# the system cancels it when a window pops up; or a window of the program's own popping up (a key on
# the port list picks the missing COM2, whose "Com port error" disables the window under the press;
# after OK a key picks COM1 again). Rows follow on from each other's lamp colour.
LAMP_PRESSES = [
    ("the capture cancelled", "cancel"),
    ("a box popping up", "box"),
    ("a click", None),
    ("the capture cancelled", "cancel"),
    ("a box popping up", "box"),
    ("a click", None),
]


def lose_capture_to_a_box(s, what):
    s.keys("Down")
    expect_equal(s.probe("box", "Com port error", "5000")["box"], "1", f"{what}: \"Com port error\" for COM2")
    expect_equal(s.probe("state")["capture"], "none", f"{what}: the box took the lamp's capture")
    expect_equal(s.probe("box", "Com port error", "2000", "dismiss")["dismissed"], "1", f"{what}: OK closes the box")
    s.keys("Up")
    expect_equal(s.probe("box", "Com port error", "800")["box"], "0", f"{what}: COM1 opens again")
    expect_equal(s.reg_query("Com", "ComPort"), "1", f"{what}: COM1 chosen again")


def case_lamp_press_losing_capture(s):
    s.reg_clear()
    state = s.start_program()
    s.click(state, box_centre(COMMAND1))   # the port list, for the rows with a box
    state = s.probe("state")
    s.click(state, box_centre(COMBO1))     # the list takes the focus and opens; Escape closes it
    s.keys("Escape")
    expect_equal(s.probe("state")["focus"], "Combo1", "the focus on the port list")
    lamp = box_centre(SHAPE1)
    told = "RX"
    for name, loss in LAMP_PRESSES:
        what = f"{name} on a {'red' if told == 'TX' else 'green'} lamp"
        s.hover(state, (1, 1))   # a pointer already on the lamp would make the move stall
        time.sleep(0.6)          # beyond the double-click time: this press is a first press
        s.hover(state, lamp)
        s.xdotool("mousedown", "1")
        if loss == "cancel":
            taken = s.probe("cancel-mode", "3000")
            expect_equal((taken["capture_before"], taken["answered"], taken["capture_after"]), ("Label3", "1", "none"),
                         f"{what}: the lamp's capture, held by the press and then lost")
        else:
            s.wait_state({"capture": "Label3"}, f"{what}: the press takes the capture")
        if loss == "box":
            lose_capture_to_a_box(s, what)
            if told == "TX":
                s.radio.expect(RX, f"{what}: a keyed radio goes back to receive before its port changes")
                told = "RX"
        s.xdotool("mouseup", "1")
        if loss is None:
            told = "TX" if told == "RX" else "RX"
        s.radio.expect(b"" if loss else told.encode() + b";", f"{what}: the release")
        s.wait_lamp(colour_of(told), f"{what}: the release")
        expect_equal(s.probe("state")["capture"], "none", f"{what}: no capture left behind")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(main(CASES))
