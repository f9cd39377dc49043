"""The Windows program's own serial line: what each settings string makes of COM1 and what it reads (the
line alone, through tests/windows/parts.cpp), and the gestures of the Windows port list: entries passed over in the open list
are no choice, the entry shown when it closes is, once, and Escape puts back the port in force."""
import os
import termios
import threading
import time

from behaviour import COM_PORT_ERROR, BehaviourTest
from host_requests import TX
from window_layout import COMBO1, COMMAND1

LINE_SETTINGS = [
    # settings, settings after reconfiguring, supported by the line
    ("9600,n,8,1", None, True),
    ("4800,e,7,1", None, True),
    ("19200,o,8,2", None, True),
    ("1200,n,7,2", None, True),
    ("9600,m,8,1", None, True),
    ("9600,s,8,1", None, True),
    ("110,n,5,1.5", None, True),
    ("9600,n,8,1", "4800,e,7,2", True),
    ("9600,n,8,1.5", None, False),
    ("9600,n,5,2", None, False),
]


class Line(BehaviourTest):
    def test_each_settings_string_on_the_line(self):
        self.driver.map_ports({"COM1": self.radio})
        for opened, changed, supported in LINE_SETTINGS:
            with self.subTest(settings=opened, changed=changed):
                code, out = self.driver.wine.run(self.driver.wine.parts_exe, "line", opened,
                                                 *([changed] if changed else []), "TX;")
                values = dict(line.strip().split("=", 1) for line in out.splitlines() if "=" in line)
                self.assertEqual(code, 0, out)
                self.assertEqual((values.get("supports"), values.get("open")), ("1", "1") if supported else ("0", "0"))
                if not supported:
                    self.assertRadioSilent()
                    continue
                if changed:
                    self.assertEqual(values.get("reconfigure"), "1")
                self.assertEqual((values.get("write"), values.get("write_closed")), ("1", "0"), "write open, closed")
                self.assertRadio(TX)
                baud, _, _, stop = (changed or opened).split(",")
                _, _, _, two_stop_bits = self.radio.termios()
                speed = getattr(termios, "B" + baud)
                self.assertEqual(termios.tcgetattr(self.radio.line)[4:6], [speed, speed], "input and output speed")
                # A Linux pseudo-terminal keeps 8 data bits and no parity whatever it is asked (pty_set_termios),
                # so only what it keeps can be read back: speed, stop bits, handshaking.
                iflag, cflag = self.radio.flags()
                self.assertEqual(cflag & (termios.CSIZE | termios.PARENB), termios.CS8, "the pty's own framing")
                self.assertEqual(two_stop_bits, stop != "1", "stop bits")
                self.assertFalse(cflag & termios.CRTSCTS, "no hardware handshake")
                self.assertFalse(iflag & (termios.IXON | termios.IXOFF), "no XON/XOFF")

    def test_the_line_reads_what_the_radio_sends_after_the_open_and_nothing_from_before(self):
        self.driver.map_ports({"COM1": self.radio})
        os.write(self.radio.master, b"ID019;")  # waits in the line before the open: no answer of this one
        stop = threading.Event()

        def answer_again_and_again():
            while not stop.wait(0.1):
                os.write(self.radio.master, b"ID023;")
        sender = threading.Thread(target=answer_again_and_again, daemon=True)
        sender.start()
        try:
            code, out = self.driver.wine.run(self.driver.wine.parts_exe, "read", "9600,n,8,1", "20000")
        finally:
            stop.set()
            sender.join()
        values = dict(line.strip().split("=", 1) for line in out.splitlines() if "=" in line)
        self.assertEqual((code, values.get("open")), (0, "1"), out)
        self.assertRegex(values.get("read", ""), r"^(ID023;)+$", "what came after the open, whole")
        self.assertGreater(int(values.get("empty_reads", "0")), 0, "a read with nothing there returns at once")
        self.assertEqual(values.get("read_closed"), "0", "a closed line reads nothing")


OPENED = ("click", None)
# What, gestures that leave the list open, gestures that close it, port in force afterwards; each row
# starts with COM1 in force and the focus on the closed list. COM1 is the radio, COM2 leads nowhere.
GESTURES = [
    ("arrow over COM2 and past it, Escape", [OPENED, "Down", "Down"], ["Escape"], 1),
    ("arrow over COM2, Return", [OPENED, "Down"], ["Return"], 2),
    ("Up on the closed list", [], ["Up"], 1),
    ("Down on the closed list", [], ["Down"], 2),
    ("Up on the closed list", [], ["Up"], 1),
    ("arrow down and back, Return on COM1", [OPENED, "Down", "Down", "Up", "Up"], ["Return"], 1),
    ("pointer on COM2 in the list", [OPENED], [("pick", 1)], 2),
    ("wheel up on the closed list", [], [("wheel", 4)], 1),
    ("wheel down on the closed list", [], [("wheel", 5)], 2),
    ("wheel up on the closed list", [], [("wheel", 4)], 1),
    ("wheel down in the open list, Escape", [OPENED, ("wheel", 5)], ["Escape"], 1),
    ("Alt+Down, Down, Return", ["alt+Down", "Down"], ["Return"], 2),
    ("Up on the closed list", [], ["Up"], 1),
    ("arrow over COM2, Tab to the next field and back", [OPENED, "Down"], ["Tab", "shift+Tab"], 1),
]


class PortList(BehaviourTest):
    """Entries that the arrow keys, the wheel or the pointer pass over in the open list are no choice: no
    port is closed or opened, nothing is stored, no message shows. The entry the list shows when it
    closes is the choice, applied once; Escape or leaving the list puts back the port in force. In the
    closed list each change is a choice at once."""

    def line_works(self, program):
        self.assertSendsAndShows(program, 0, 1, TX, (255, 0, 0))
        self.assertSendsAndShows(program, 0, 0, b"RX;", (0, 255, 0))

    def do(self, program, gesture):
        kind, arg = gesture if isinstance(gesture, tuple) else ("key", gesture)
        if kind in ("click", "wheel"):
            program.hover((1, 1))  # come from elsewhere: a pointer already there moves nowhere
            program.hover(COMBO1)
            program.input.click(*program._screen(COMBO1), button=1 if kind == "click" else arg)
        elif kind == "pick":
            x, top, width, height = (int(v) for v in program.controls()["Combo1.rect"].split(","))
            row = int(program.controls()["Combo1.item_height"])
            program.hover((1, 1))
            program.click((x + width // 2, top + height + 1 + row * arg + row // 2))
        else:
            program.key(arg)
        return arg if kind == "key" else kind

    def test_only_the_entry_shown_when_the_list_closes_is_a_choice(self):
        program = self.start()
        program.click(COMMAND1)
        program.click(COMBO1)  # the list takes the focus and opens; Escape closes it again
        program.key("Escape")
        self.assertControls(program, {"focus": "Combo1"}, "focus on the port list")
        for what, while_open, closing, port in GESTURES:
            with self.subTest(gestures=what):
                started = time.time()
                for gesture in while_open:
                    step = f"after {self.do(program, gesture)}"
                    self.assertControls(program, {"Combo1.dropped": "1"}, step + ": the list is open")
                    self.assertIsNone(program.find_box(COM_PORT_ERROR, 300), step + ": no message while open")
                    self.assertStored("Com", "ComPort", "1", timeout=0)
                    if gesture is not OPENED:
                        self.line_works(program)
                for gesture in closing:
                    self.do(program, gesture)
                self.assertControls(program, {"Combo1.dropped": "0", "Combo1.index": str(port - 1)},
                                    f"the list closed, showing COM{port}")
                if port == 2:
                    self.dismissBox(program, COM_PORT_ERROR)
                    self.assertIsNone(program.find_box(COM_PORT_ERROR, 1000), "one message only")
                    self.assertControls(program, {"focus": "Combo1"}, "focus after the message")
                    self.assertStored("Com", "ComPort", "2")
                    program.send(0, 1)
                    self.assertRadioSilent()
                else:
                    self.assertIsNone(program.find_box(COM_PORT_ERROR, 1000), "no message")
                    self.assertControls(program, {"focus": "Combo1"}, "focus")
                    self.assertStored("Com", "ComPort", "1")
                    self.line_works(program)
                print(f"\n{what}: {time.time() - started:.1f} s")
