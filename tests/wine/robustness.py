#!/usr/bin/env python3
"""End-to-end tests of the Windows program under Wine, under faults of its store: values of the wrong
type, and very long values. Same session and fixture as e2e.py. (Floods, boundary values, a line that
goes away and a registry key that refuses writes or reads are behaviour cases of tests/e2e, on both
programs.)

Usage: robustness.py CASE --bin DIR --build DIR (see e2e.py).
"""
import os
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from host_requests import RX, TX  # noqa: E402
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from wine_session import COMMAND1, TEXT1, RED, box_centre, check, expect_equal, main  # noqa: E402


def case_store_wrong_types(s):
    # Values of other types read as failed reads, so as defaults, which are not saved over them.
    s.reg_clear()
    for section, key, kind, data in (("Com", "Settings", "REG_BINARY", "34383030"), ("Com", "ComPort", "REG_DWORD", "2"),
                                     ("Win", "Min", "REG_DWORD", "1"), ("Win", "Top", "REG_MULTI_SZ", "1")):
        code, out = s.wine("reg", "add", s.reg_key(section), "/v", key, "/t", kind, "/d", data, "/f")
        check(code == 0, f"reg add {key} as {kind}: {out}")
    state = s.start_program()
    expect_equal(s.probe("box", "Com port error", "500")["box"], "0", "no message")
    expect_equal((state["iconic"], state["topmost"], state["Combo1.index"], state["Text1.text"]),
                 ("0", "0", "0", "9600,n,8,1"), "defaults")
    s.send(0, 1)
    s.radio.expect(TX, "request on COM1")
    expect_equal((s.probe("reg-get", "Com", "Settings")["type"], s.probe("reg-get", "Com", "ComPort")["type"]),
                 ("3", "4"), "the values of other types are left as they are")
    expect_equal(s.probe("reg-get", "Win", "Min")["type"], "4", "Min keeps its type until a click")
    s.stop_program()
    s.radio.expect(RX, "closing while transmitting")


LONG = 100_000  # characters: far beyond anything a user types, and beyond an edit control's default limit


LONGEST_VALUE = 4096  # bytes: a stored value longer than this reads as one that cannot be read


def case_long_values(s):
    # A settings string of 300 KB, beyond any value the program stores: it reads as a value that cannot
    # be read, the default stands in (the window does not lay out 300 KB in its field), and it stays stored.
    s.reg_clear()
    expect_equal(s.probe("reg-set", "Com", "Settings", "9600,n,8,", "1", str(3 * LONG))["status"], "0", "300 KB Settings")
    started = time.time()
    state = s.start_program()
    check(time.time() - started < 20, f"the window took {time.time() - started:.1f} s to appear")
    expect_equal(s.probe("box", "Invalid comport settings", "500")["box"], "0", "no message at start-up")
    expect_equal(state["Text1.text"], "9600,n,8,1", "the default stands in")
    stored = s.probe("reg-get", "Com", "Settings")
    expect_equal((stored["length"], stored["head"], stored["tail"]), (str(3 * LONG + 9), "9600,n,8,1111111", "1111"),
                 "the 300 KB settings string left as stored")
    expect_equal(s.radio.speed(), termios.B9600, "the default settings in force")
    s.send(0, 1)
    s.radio.expect(TX, "request with a 300 KB settings string stored")
    s.wait_lamp(RED, "request with a 300 KB settings string stored")
    # A key typed in the field stores the field's text, as always.
    s.click(state, box_centre(COMMAND1))
    state = s.probe("state")
    s.click(state, box_centre(TEXT1))
    s.keys("ctrl+End")
    s.type_text("2")
    s.radio.expect(RX, "a key typed while transmitting: the radio goes back to receive first")
    stored = s.probe("reg-get", "Com", "Settings")
    expect_equal((stored["length"], stored["head"]), ("11", "9600,n,8,12"), "the typed text stored")
    s.stop_program()

    # The longest value is read; one byte more is not.
    for length, speed in ((LONGEST_VALUE, termios.B4800), (LONGEST_VALUE + 1, termios.B9600)):
        s.reg_clear()
        expect_equal(s.probe("reg-set", "Com", "Settings", "4800,n,8,1", " ", str(length - 10))["status"], "0",
                     f"a settings string of {length} bytes")
        s.start_program()
        expect_equal(s.radio.speed(), speed, f"a settings string of {length} bytes")
        s.stop_program()

    # 100,000-digit numbers read as values that cannot be read: their defaults stand in (COM1, not
    # minimized, not on top) and they stay as stored.
    rows = [  # ComPort, Min, Top as (prefix, repeated digit)
        (("1", "0"), ("1", "0"), ("1", "0")),
        (("-", "9"), ("", "9"), ("-", "9")),
        (("1e", "9"), ("1e", "9"), ("1e", "9")),
        (("2.", "0"), ("1.", "0"), ("1.", "0")),
    ]
    for comport, minimized, top in rows:
        what = f"ComPort {comport[0]}{comport[1]}..., Min {minimized[0]}{minimized[1]}..., Top {top[0]}{top[1]}..."
        s.reg_clear()
        for key, section, (prefix, digit) in (("ComPort", "Com", comport), ("Min", "Win", minimized),
                                              ("Top", "Win", top)):
            expect_equal(s.probe("reg-set", section, key, prefix, digit, str(LONG))["status"], "0", f"{what}: {key}")
        state = s.start_program()
        for key, value in {"Combo1.index": "0", "iconic": "0", "topmost": "0"}.items():
            expect_equal(state.get(key), value, f"{what}: {key}")
        expect_equal(s.send(0, 1), (0, "reached 1 window"), f"{what}: request")
        s.radio.expect(TX, f"{what}: request on COM1")
        for key, section, (prefix, digit) in (("ComPort", "Com", comport), ("Min", "Win", minimized),
                                              ("Top", "Win", top)):
            got = s.probe("reg-get", section, key)
            expect_equal((got["length"], got["head"][:2]), (str(len(prefix) + LONG), (prefix + digit * 2)[:2]),
                         f"{what}: {key} untouched")
        check(s.program.poll() is None, f"{what}: the program ended")
        s.stop_program()
        s.radio.read(quiet=0.3)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(main(CASES))
