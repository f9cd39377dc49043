"""A store that refuses writes or reads. Refusing writes: the values read are in force, saving the port
number fails and says "Com port error" (also at start-up, before the window shows, with the port open and
the host served), and a click whose value cannot be stored still applies it now. Refusing reads: every
value is its default for this start, and no default is saved over the value it stands in for."""
from behaviour import COM_PORT_ERROR, BehaviourTest
from host_requests import RX, TX
from window_layout import CHECK2, COMMAND1, GREEN, RED, SHAPE1

STORED = {("Com", "Settings"): "4800,n,8,1", ("Com", "ComPort"): "1", ("Win", "Top"): "1"}
# Values that would start minimized, on top, at 4800 baud on COM2, which leads nowhere.
UNREAD = {("Com", "Settings"): "4800,n,8,1", ("Com", "ComPort"): "2", ("Win", "Min"): "1", ("Win", "Top"): "1"}


class StoreFaults(BehaviourTest):
    def test_a_store_that_refuses_writes(self):
        self.store.write(STORED)
        before = self.store.snapshot()
        self.store.refuse_writes()
        program = self.start(shown=False)
        # The port procedure cannot store the port number: "Com port error" before the window shows,
        # though the port is open; the host is served meanwhile.
        box = self.assertBox(program, COM_PORT_ERROR, shown=False)
        self.assertReached(program.send(0, 1))
        self.assertRadio(TX)
        self.assertEqual(self.radio.termios()[0], 4800, "the stored settings are read and in force")
        program.dismiss(box)
        program.wait_shown()
        self.assertOnTop(program, True)
        self.assertControls(program, {"Check2.check": "1"}, "Top read")
        self.assertLamp(program, RED)
        # A click whose value cannot be stored still applies it to the running window.
        program.click(COMMAND1)
        program.click(CHECK2)
        self.assertOnTop(program, False)
        self.assertControls(program, {"Check2.check": "0"}, "Top unticked though not stored")
        self.assertStored("Com", "ComPort", "1", timeout=0)
        self.assertStored("Win", "Top", "1", timeout=0)
        # Choosing a port: the number cannot be stored, so "Com port error" also for the port that opens.
        self.choose_port(program, "Down")  # COM2 leads nowhere
        self.assertRadio(RX)  # leaving COM1 under a red lamp sends its radio to receive first
        self.dismissBox(program, COM_PORT_ERROR)
        self.choose_port(program, "Up")
        self.dismissBox(program, COM_PORT_ERROR)
        self.assertSendsAndShows(program, 0, 1, TX, RED)
        self.assertSendsAndShows(program, 0, 0, RX, GREEN)
        self.assertTrue(program.alive())
        self.store.allow()
        self.assertEqual(self.store.snapshot(), before, "the store as it was")

    def test_a_store_that_refuses_reads(self):
        self.store.write(UNREAD)
        before = self.store.snapshot()
        line = self.radio.termios()
        self.store.refuse_reads()
        program = self.start(shown=False)
        if self.driver.port_map_in_store:
            # COM1's device is named in the unreadable store too: the default device, which does not
            # open. The user is told before the window shows.
            self.dismissBox(program, COM_PORT_ERROR, shown=False)
        program.wait_shown()
        self.assertNoBox(program)
        state = program.state()
        self.assertEqual((state.minimized, state.on_top), (False, False), "not minimized, not on top")
        self.assertControls(program, {"Check1.check": "0", "Check2.check": "0", "Combo1.index": "0",
                                      "Text1.text": "9600,n,8,1"}, "the defaults")
        if self.driver.port_map_in_store:
            self.assertEqual(self.radio.termios(), line, "the radio's line must not have been opened")
            program.click(SHAPE1)
            program.send(0, 1)
            self.assertRadioSilent()
            self.assertLamp(program, GREEN)
        else:
            self.assertEqual(self.radio.termios()[0], 9600, "the default settings in force")
            self.transmit(program)
        self.assertTrue(program.alive())
        self.finish(program)
        self.store.allow()
        self.assertEqual(self.store.snapshot(), before, "no default saved over a value that could not be read")
