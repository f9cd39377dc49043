"""The base of the radio-sharing cases: the tests' radio answering like a Kenwood, the case's own port
stored as the one to share on, and raw clients closed at the end."""
from behaviour import BehaviourTest
from driver import wait_for
from kenwood_radio import KenwoodRadio
from rigctl_tools import RawClient, free_port, listeners_at


class SharingTest(BehaviourTest):
    def setUp(self):
        super().setUp()
        self.port = free_port()
        self.kenwood = KenwoodRadio()
        self.line = self.radio.answer(self.kenwood)
        self.addCleanup(self.line.stop)

    def sharing(self, **kw):
        """The program, with the radio shared on the case's own port, once the port listens."""
        stored = {("Net", "RigctlPort"): str(self.port)}
        stored.update(kw.pop("stored", {}))
        program = self.start(stored=stored, **kw)
        wait_for("the port to listen", lambda: listeners_at(self.port), timeout=10)
        return program

    def client(self, **kw):
        client = RawClient(self.port, **kw)
        self.addCleanup(client.close)
        return client
