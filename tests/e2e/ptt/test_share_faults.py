"""Sharing the radio when things go wrong: a silent radio gives the client the time-out code and hangs
nothing; a client that floods, sends long lines or garbage, never reads, says nothing or closes half-way
is answered with an error or dropped, and the window, the host and the other clients go on; 100
connections at once; a port already taken by another program is told and the program goes on; sharing
turned off, or the program ended, with a client connected closes its connection and the program goes on,
or ends cleanly."""
import random
import re
import socket
import time

from sharing import SharingTest
from driver import wait_for
from host_requests import RX, TX
from rigctl_tools import listening, rigctl
from window_layout import GREEN, LABEL3, RED

QUIET_LIMIT = 12.0  # the program drops a client that has said nothing within 10 to 12 s
SANITIZER_REPORT = re.compile(r"Sanitizer|runtime error:")


class ShareFaults(SharingTest):
    def assertGoesOn(self, program, msg):
        """The window, the host's link and a new client all still work."""
        self.assertTrue(program.alive(), f"{msg}: the program runs")
        self.line.take()
        self.assertReached(program.send(0, 1))
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        self.assertLamp(program, GREEN)
        got = self.line.take()
        self.assertIn(TX, got, msg)
        self.assertIn(RX, got, msg)
        code, lines, errors = rigctl(self.port, "f")
        self.assertEqual((code, lines), (0, [str(self.kenwood.vfo_a)]), f"{msg}: another client: {errors}")

    def spoken_client(self):
        """A client that has said one line and keeps its connection open."""
        client = self.client()
        self.assertEqual(client.ask("\\chk_vfo\n"), ["0"])
        return client

    def assertEndsCleanly(self, program, msg):
        """The window closed as a user does: the program ends with 0, and without a sanitizer's report."""
        if program.alive():
            program.close()
        self.assertEqual(program.wait_ended(), 0, msg)
        ok, said = self.readable("the program's standard error", program.problem_lines)
        if ok:
            self.assertIsNone(SANITIZER_REPORT.search(said), f"{msg}: {said}")

    def test_sharing_turned_off_with_a_client_connected_closes_it_and_the_program_goes_on(self):
        program = self.sharing()
        client = self.spoken_client()
        program.choose_in_menu("Share the radio on port 4532")
        self.assertTrue(client.ended_by_program(timeout=10), "the client's connection is closed")
        wait_for("the port to close", lambda: listening(program.pids()) == [], timeout=10)
        self.assertTrue(program.alive(), "the program runs")
        self.line.take()
        self.assertReached(program.send(0, 1))
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        self.assertLamp(program, GREEN)
        got = self.line.take()
        self.assertIn(TX, got, "the host is served")
        self.assertIn(RX, got, "the host is served")
        self.assertEndsCleanly(program, "closed after sharing was turned off")

    def test_the_program_ended_with_a_client_connected_ends_cleanly(self):
        program = self.sharing()
        client = self.spoken_client()
        program.close()
        self.assertEndsCleanly(program, "closed with a client connected")
        self.assertTrue(client.ended_by_program(timeout=5), "the client's connection is closed")

    def test_a_silent_radio_gives_the_time_out_code_and_nothing_hangs(self):
        self.kenwood.silent = True
        program = self.sharing()
        client = self.client()
        began = time.monotonic()
        self.assertEqual(client.ask("f\n", timeout=5), ["RPRT -5"])
        self.assertLess(time.monotonic() - began, 3.0, "within the question's time limit")
        self.assertEqual(client.ask("m\n", timeout=5), ["RPRT -5"], "the next question too")
        self.assertReached(program.send(0, 1))
        self.assertLamp(program, RED)
        self.assertEqual(client.ask("T 0\n", timeout=5), ["RPRT 0"], "keying needs no answer")
        self.assertLamp(program, GREEN)

    def test_a_client_that_floods_is_dropped_and_the_others_go_on(self):
        program = self.sharing()
        other = self.client()
        flood = self.client()
        try:
            for _ in range(64):
                flood.send(b"f\n" * 16384)
        except OSError:
            pass  # the program has dropped it
        self.assertTrue(flood.ended_by_program(timeout=15), "the flooding client is dropped")
        self.assertEqual(other.ask("f\n"), ["7074000"], "the other client is served")
        self.assertGoesOn(program, "after the flood")

    def test_long_lines_and_garbage_are_answered_with_errors_and_nothing_reaches_the_radio(self):
        program = self.sharing()
        client = self.client()
        self.line.take()
        client.send(b"F" * 100000)
        self.assertEqual(client.lines(1), ["RPRT -1"], "a line past the limit, once")
        client.send(b"\n")
        random.seed(20)
        garbage = bytes(random.randrange(256) for _ in range(4096)).replace(b"\n", b"")
        client.send(garbage + b"\n")
        client.send(b"TX;\nRX;TX;\n\\chk_vfo\n")
        replies = []
        while not replies or replies[-1] != "0":
            replies += client.lines(1)
        self.assertGreaterEqual(len(replies), 4, replies)
        self.assertTrue(all(reply.startswith("RPRT -") for reply in replies[:-1]), replies)
        time.sleep(0.5)
        self.assertEqual(self.line.take(), b"", "no byte of a client's reaches the line")
        self.assertGoesOn(program, "after the garbage")

    def test_a_client_that_never_reads_is_dropped_and_the_others_go_on(self):
        program = self.sharing()
        other = self.client()
        deaf = self.client(receive_buffer=4096)
        deaf.sock.setblocking(False)
        dropped = False
        deadline = time.monotonic() + 60
        sent = rounds = 0
        while not dropped and time.monotonic() < deadline:
            try:
                sent += deaf.sock.send(b"\\dump_state\n" * 8)
            except BlockingIOError:
                time.sleep(0.01)
            except OSError:
                dropped = True
            rounds += 1
            if rounds % 500 == 0:
                self.assertEqual(other.ask("\\chk_vfo\n"), ["0"], "the other client meanwhile")
        deaf.sock.setblocking(True)
        self.assertTrue(dropped or deaf.ended_by_program(timeout=5), f"dropped after {sent} bytes asked")
        self.assertGoesOn(program, "after the client that did not read")

    def test_a_client_that_says_nothing_is_dropped_and_one_that_spoke_stays(self):
        program = self.sharing()
        speaker = self.client()
        self.assertEqual(speaker.ask("\\chk_vfo\n"), ["0"])
        silent = self.client()
        unfinished = self.client()
        unfinished.send("\\dump_st")
        self.assertTrue(silent.ended_by_program(timeout=QUIET_LIMIT + 3), "the client that said nothing")
        self.assertTrue(unfinished.ended_by_program(timeout=3), "the client that left its line unfinished")
        self.assertEqual(speaker.ask("f\n"), ["7074000"], "the one that spoke stays")
        self.assertGoesOn(program, "after the quiet clients")

    def test_a_hundred_connections_at_once_leave_the_program_serving(self):
        program = self.sharing()
        clients = []
        for _ in range(100):
            s = socket.create_connection(("127.0.0.1", self.port), timeout=10)
            s.settimeout(10)
            clients.append(s)
        for s in clients:
            s.sendall(b"\\chk_vfo\n")
        answered = ended = 0
        for s in clients:
            try:
                got = s.recv(100)
            except (ConnectionResetError, socket.timeout):
                got = b""
            if got == b"0\n":
                answered += 1
            elif got == b"":
                ended += 1
        self.assertGreaterEqual(answered, 8, "at least 8 clients served at once")
        self.assertEqual(answered + ended, 100, "each answered or closed")
        # With the most clients served, the window, the host and the clients served go on.
        self.assertReached(program.send(0, 1))
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        self.assertLamp(program, GREEN)
        for s in clients:
            try:
                s.sendall(b"f\n")
                got = s.recv(100)
            except OSError:
                continue
            if got:
                self.assertEqual(got, b"7074000\n")
                break
        else:
            self.fail(f"none of the {answered} clients served answers")
        for s in clients:
            s.close()
        self.assertGoesOn(program, "after they closed")

    def test_a_port_already_taken_by_another_program_is_told_and_the_program_goes_on(self):
        taken = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.addCleanup(taken.close)
        taken.bind(("127.0.0.1", self.port))
        taken.listen(1)
        program = self.start(stored={("Net", "RigctlPort"): str(self.port)})
        why = f"The radio is not shared on port {self.port}: 127.0.0.1:{self.port} is in use by another program"
        self.assertTooltip(program, LABEL3, lambda text: why in text, "the tooltip says why")
        ok, lines = self.readable("the problem line", program.problem_lines)
        if ok:
            wait_for("the problem line", lambda: why in program.problem_lines(), timeout=5)
        self.assertEqual(listening(program.pids()), [], "the program listens nowhere")
        self.assertReached(program.send(0, 1))
        self.assertLamp(program, RED)
        self.assertReached(program.send(0, 0))
        self.assertLamp(program, GREEN)
        self.assertTrue(program.alive())
