"""What the tests' radio answers when it answers like a Kenwood of the TS-590 family: the same answers,
in the same formats, as the simulated radio (tools/kenwood_radio.cpp), and the same options for the line:
its model number, silence, one baud rate, a delay, auto-information and noise."""
import random

REFUSED = b"?;"


class KenwoodRadio:
    """A radio's state and its answer to each command. `model`: the number "ID;" answers (23, a TS-590SG);
    `silent`: answers nothing; `baud`: hears only while the line is set to this speed; `delay`: seconds
    an answer comes late; `auto_info`, `noise`: every so many seconds, its status line unasked, or 16
    random bytes without ";"."""

    def __init__(self, model=23, firmware="1.04", silent=False, baud=None, delay=0.0, auto_info=None, noise=None):
        self.model = model
        self.firmware = firmware
        self.silent = silent
        self.baud = baud
        self.delay = delay
        self.auto_info = auto_info
        self.noise = noise
        self.vfo_a = 7074000
        self.vfo_b = 14074000
        self.mode = 2  # USB
        self.transmitting = False
        self.power_on = True
        self.auto_information = b"0"
        # A radio at fault, for the tests only: one that "RX;" does not take off the air (a stuck relay, a
        # PTT held by another line), or that "TX;" does not key.
        self.stays_transmitting = False
        self.ignores_transmit = False
        # A line that hands an answer over in pieces, this many, so far apart (a slow UART, an adapter that
        # flushes in small blocks).
        self.pieces = 1
        self.piece_gap = 0.03

    def hears_at(self, speed):
        """Whether a radio set to `baud` understands a line set to `speed`."""
        return self.baud is None or speed == self.baud

    def status_line(self):
        """"IF...;": VFO A's frequency, 5 spaces, no RIT/XIT offset, RIT and XIT off, memory channel 000,
        the transmit flag, the mode, VFO A, no scan, no split, no tone, tone number 00 and a last 0."""
        return (b"IF%011d     +0000" % self.vfo_a + b"00" + b"000" + (b"1" if self.transmitting else b"0")
                + b"%d" % self.mode + b"0000000;")

    def random_noise(self):
        return bytes(b for b in (random.randrange(256) for _ in range(64)) if b != ord(";"))[:16]

    def heard(self, command):
        """The answer to one command (with or without its ";"), b"" for one that sets; either case."""
        command = command.rstrip(b";").upper()
        name, value = command[:2], command[2:]
        if not self.power_on:
            if command == b"PS":
                return b"PS0;"
            if command == b"PS1":
                self.power_on = True
            return b""
        answers = {b"ID": b"ID%03d;" % self.model, b"IF": self.status_line(), b"FV": b"FV" + self.firmware.encode() + b";",
                   b"PS": b"PS1;"}
        if command in answers:
            return answers[command]
        if command == b"PS0":
            self.power_on = self.transmitting = False
            return b""
        if command == b"PS1":
            return b""
        if name == b"TX" and value in (b"", b"0", b"1", b"2"):
            self.transmitting = self.transmitting or not self.ignores_transmit
            return b""
        if command == b"RX":
            self.transmitting = self.transmitting and self.stays_transmitting
            return b""
        if name in (b"FA", b"FB"):
            attribute = "vfo_a" if name == b"FA" else "vfo_b"
            if not value:
                return name + b"%011d;" % getattr(self, attribute)
            if len(value) != 11 or not value.isdigit():
                return REFUSED
            setattr(self, attribute, int(value))
            return b""
        if name == b"MD":
            if not value:
                return b"MD%d;" % self.mode
            if len(value) != 1 or value not in b"1234567" + b"9":
                return REFUSED
            self.mode = int(value)
            return b""
        if name == b"AI":
            if not value:
                return b"AI" + self.auto_information + b";"
            if len(value) != 1 or value not in b"01234":
                return REFUSED
            self.auto_information = value
            return b""
        return REFUSED
