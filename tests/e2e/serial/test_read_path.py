"""The read side of the line under what a radio's line really brings: noise with no ";" for a long time,
status lines sent unasked, answers split across reads. The host's requests go out as always, nothing the
radio sends unasked is taken for an answer, an answer that comes in pieces is read whole, and the
program's memory stays flat however much arrives."""
import os
import time

from behaviour import BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from kenwood_radio import KenwoodRadio
from window_layout import GREEN, RED

QUERY = b"IF;"


def without_quarantine():
    """The Linux test build runs under AddressSanitizer, whose quarantine holds every freed block for a
    while: without it the resident memory is the program's own (the Windows program ignores this)."""
    asan = os.environ.get("ASAN_OPTIONS", "")
    return {"ASAN_OPTIONS": (asan + ":" if asan else "") + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}


class ReadPath(BehaviourTest):
    def test_noise_and_unasked_status_lines_are_dropped_and_memory_stays_flat(self):
        # A kilobyte of random bytes without ";" every 2 ms and a status line every 20 ms: some 500 KB a
        # second, 5 MB in the ten seconds, which a buffer that kept them would show many times over.
        radio = KenwoodRadio(noise=0.002, auto_info=0.02)
        radio.random_noise = lambda: os.urandom(1024).replace(b";", b":")
        line = self.answering(radio)
        program = self.start(env=without_quarantine())
        self.assertReached(program.send(0, 1))
        line.expect(TX, quiet=0.3)
        time.sleep(2.0)  # what start-up and the first reads leave allocated settles
        before = program.resident_kib()
        began = time.monotonic()
        pairs = 0
        while time.monotonic() - began < 10.0:
            for state, command, colour in ((0, RX, GREEN), (1, TX, RED)):
                self.assertReached(program.send(0, state))
                line.expect(command, quiet=0.05)
                pairs += 1
            time.sleep(0.2)
        self.assertLamp(program, RED)
        after = program.resident_kib()
        print(f"\n{self.id()}: resident {before} KiB before, {after} KiB after 10 s of noise and "
              f"{pairs} requests", flush=True)
        self.assertLess(after - before, 1024, f"resident memory grew from {before} to {after} KiB")
        self.assertFalse(program.icon_marked(), "nothing unasked is taken for an answer")
        self.assertReached(program.send(0, 0))
        line.expect(RX, quiet=0.5)

    def test_an_answer_that_comes_in_pieces_is_read_whole(self):
        radio = KenwoodRadio()
        radio.pieces = 4
        line = self.answering(radio)
        program = self.start(stored={("Com", "Confirm"): "1"})
        self.assertReached(program.send(0, 1))
        line.expect(TX + QUERY, quiet=0.5)
        time.sleep(1.0)  # four pieces 30 ms apart, and the time an answer is given
        self.assertFalse(program.icon_marked(), "the status line, read in four pieces, agrees")
        radio.ignores_transmit = True
        radio.transmitting = False
        self.assertReached(program.send(0, 1))
        line.expect(TX + QUERY, quiet=0.5)
        try:
            wait_for("the icon's mark", program.icon_marked, timeout=5.0, step=0.1)
        except AssertionError:
            self.fail("a status line in pieces saying the radio receives is read: the icon shows it")
