"""Sharing the radio with other programs: off by default (no socket at all, the line as ever); on, Debian's
rigctl -m 2 reads and sets frequency and mode through the radio and keys it through the one operation the
host and the lamp use (the same bytes, lamp and icon, the last request winning); a client that keyed and
leaves releases the radio; two clients key in turn; the host is served at once while a client's question
waits for the radio; the menu offers port 4532 and stores the choice."""
import re
import socket
import time

from sharing import SharingTest
from driver import wait_for
from host_requests import RX, TX
from rigctl_tools import listening, offered_port, rigctl
from window_layout import GREEN, LABEL3, RED, SHAPE1

# The icon's fill colours (tools/make-icons.sh), by the lamp's colour.
ICON_FILL = {GREEN: (30, 158, 30), RED: (212, 30, 30)}
# Every command the port may put on the line: the two that key, the queries, and the settings it makes.
WHOLE_COMMAND = re.compile(rb"(TX|RX|FA|FB|MD|IF|PS)(\d{11}|\d)?;|FR[01];|FT[01];")


def keying(recorded):
    """The commands that key and release, in order, among all the line carried."""
    return b"".join(re.findall(rb"TX;|RX;", recorded))


class Share(SharingTest):
    def assertRigctl(self, commands, wanted):
        code, lines, errors = rigctl(self.port, *commands)
        self.assertEqual((code, lines), (0, wanted), f"rigctl {' '.join(commands)}: {errors}")

    def assertKeying(self, wanted, msg, timeout=5.0):
        """The line has carried exactly these keying commands since the last call, and only whole commands."""
        got = b""
        deadline = time.monotonic() + timeout
        while keying(got) != wanted and time.monotonic() < deadline:
            time.sleep(0.05)
            got += self.line.take()
        time.sleep(0.3)
        got += self.line.take()
        self.assertEqual(keying(got), wanted, f"{msg}: the line carried {got!r}")
        self.assertEqual(WHOLE_COMMAND.sub(b"", got), b"", f"{msg}: only whole commands: {got!r}")

    def assertIcon(self, program, colour, msg):
        try:
            wait_for(f"the icon of the {colour} lamp", lambda: program.icon_colour() == ICON_FILL[colour], timeout=5.0,
                     step=0.1)
        except AssertionError:
            self.fail(f"{msg}: the icon shows {program.icon_colour()}")

    def assertShows(self, program, colour, msg):
        self.assertLamp(program, colour)
        self.assertIcon(program, colour, msg)

    def assertKeyer(self, program, who, msg):
        self.assertTooltip(program, LABEL3, lambda text: f"Keyed by {who}" in text, msg)

    def test_off_by_default_no_socket_is_opened_and_the_line_carries_what_it_does_today(self):
        program = self.start()
        for state in (1, 0, 1, 0):
            self.assertReached(program.send(0, state))
        self.line.expect(TX + RX + TX + RX, quiet=1.0)
        self.assertEqual(listening(program.pids()), [], "no listening socket")
        self.assertIsNone(self.store.read("Net", "RigctlPort"), "start-up stores nothing")
        self.assertTooltip(program, LABEL3, lambda text: "Keyed" not in text and "shared" not in text,
                           "the tooltip as ever")

    def test_it_listens_on_the_loopback_addresses_only_at_the_stored_port(self):
        program = self.sharing()
        self.assertEqual(listening(program.pids()), sorted([f"127.0.0.1:{self.port}", f"[::1]:{self.port}"]))
        client = self.client(host="::1")
        self.assertEqual(client.ask("\\chk_vfo\n"), ["0"])

    def test_rigctl_reads_and_sets_frequency_and_mode_through_the_radio(self):
        self.sharing()
        self.assertRigctl(["f"], ["7074000"])
        self.assertRigctl(["F", "14074000", "f"], ["14074000"])
        self.assertEqual(self.kenwood.vfo_a, 14074000, "the radio took the frequency")
        self.assertRigctl(["m"], ["USB", "0"])
        self.assertRigctl(["M", "CW", "500"], [])
        self.assertRigctl(["m"], ["CW", "0"])
        self.assertEqual(self.kenwood.mode, 3)
        self.assertRigctl(["M", "USB", "2400"], [])
        self.assertEqual(self.kenwood.mode, 2)
        self.assertRigctl(["v"], ["VFOA"])
        self.kenwood.vfo_b = 21074000
        self.assertRigctl(["V", "VFOB", "f"], ["21074000"])
        self.assertKeying(b"", "questions and settings only")

    def test_rigctl_keys_the_radio_like_the_host_and_the_lamp_and_the_last_request_wins(self):
        program = self.sharing()
        client = self.client()
        self.assertEqual(client.ask("T 1\n"), ["RPRT 0"])
        self.assertKeying(TX, "T 1")
        self.assertShows(program, RED, "keyed by a client")
        self.assertKeyer(program, client.peer_name, "the client keyed")
        self.assertEqual(client.ask("t\n"), ["1"])
        self.assertRigctl(["t"], ["1"])
        self.assertReached(program.send(0, 0))
        self.assertKeying(RX, "the host's receive request")
        self.assertShows(program, GREEN, "released by the host")
        self.assertEqual(client.ask("t\n"), ["0"])
        program.click(SHAPE1)
        self.assertKeying(TX, "a click")
        self.assertShows(program, RED, "keyed by a click")
        self.assertKeyer(program, "a click", "the click keyed")
        self.assertEqual(client.ask("T 0\n"), ["RPRT 0"])
        self.assertKeying(RX, "T 0")
        self.assertShows(program, GREEN, "released by the client")
        self.assertReached(program.send(0, 1))
        self.assertKeying(TX, "the host")
        self.assertKeyer(program, "the host", "the host keyed")
        client.close()
        self.assertKeying(b"", "a client that did not key leaves: nothing")
        self.assertLamp(program, RED)

    def test_rigctl_t_1_keys_and_its_end_releases_the_radio(self):
        # rigctl's own session: it opens, keys, reads, and quits, still keyed.
        program = self.sharing()
        self.assertRigctl(["T", "1", "t"], ["1"])
        self.assertKeying(TX + RX, "keyed, and released as the client left")
        self.assertShows(program, GREEN, "released")

    def test_a_client_that_keys_and_disconnects_releases_the_radio(self):
        program = self.sharing()
        for ending in ("close", "half-close"):
            client = self.client()
            self.assertEqual(client.ask("T 1\n"), ["RPRT 0"])
            self.assertKeying(TX, f"keyed before the {ending}")
            self.assertLamp(program, RED)
            if ending == "close":
                client.close()
            else:
                client.sock.shutdown(socket.SHUT_WR)  # its sending half only
            self.assertKeying(RX, f"the {ending} releases")
            self.assertShows(program, GREEN, f"after the {ending}")

    def test_two_clients_key_in_turn_and_only_the_keyer_leaving_releases(self):
        program = self.sharing()
        first, second = self.client(), self.client(host="::1")
        self.assertEqual(first.ask("T 1\n"), ["RPRT 0"])
        self.assertEqual(second.ask("T 1\n"), ["RPRT 0"])
        self.assertKeying(TX + TX, "each request goes out")
        self.assertKeyer(program, second.peer_name, "the second keyed last")
        first.close()
        self.assertKeying(b"", "the first is no longer the keyer")
        self.assertLamp(program, RED)
        self.assertEqual(second.ask("T 0\n"), ["RPRT 0"])
        self.assertKeying(RX, "the second releases")
        self.assertEqual(self.client().ask("T 1\n"), ["RPRT 0"])
        self.assertEqual(second.ask("T 0\n"), ["RPRT 0"])
        self.assertKeying(TX + RX, "a third keys, the second releases: the last request wins")
        self.assertShows(program, GREEN, "released")

    def test_the_hosts_request_is_written_at_once_and_whole_while_a_clients_question_waits(self):
        # At 300 baud a frequency's question may wait about 1.5 s for its answer (a quarter of a second and
        # the bytes' time on the line); the radio answers after 0.8 s, well inside it, and long enough for
        # the host's request to come while the question waits.
        self.kenwood.delay = 0.8
        program = self.sharing(stored={("Com", "Settings"): "300,n,8,1"})
        client = self.client()
        client.send("f\n")
        asked = self.line.wait_command(b"FA;", since=None, timeout=5)
        self.assertIsNotNone(asked, "the question went out")
        self.assertReached(program.send(0, 1))
        keyed = self.line.wait_command(TX, since=asked, timeout=5)
        self.assertIsNotNone(keyed, "TX; went out")
        self.assertLess(keyed - asked, self.kenwood.delay, "the host's command went out while the question waited")
        self.assertEqual(client.lines(1, timeout=5), ["7074000"], "the answer still reaches the client")
        self.assertLamp(program, RED)
        commands = [command for _, command in self.line.commands(since=asked - 0.001)]
        self.assertEqual(commands[:2], [b"FA;", TX], "each whole, one after the other")

    def test_the_menu_offers_port_4532_and_stores_the_choice(self):
        with offered_port() as port:
            program = self.start()
            program.choose_in_menu("Share the radio on port 4532")
            self.assertStored("Net", "RigctlPort", str(port))
            wait_for("the offered port to listen",
                     lambda: f"127.0.0.1:{port}" in listening(program.pids()), timeout=10)
            code, lines, errors = rigctl(port, "f")
            self.assertEqual((code, lines), (0, ["7074000"]), errors)
            program.choose_in_menu("Share the radio on port 4532")
            self.assertStored("Net", "RigctlPort", "0")
            wait_for("the port to close", lambda: listening(program.pids()) == [], timeout=10)
