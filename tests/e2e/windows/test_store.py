"""The Windows program's store, the registry: values of another type than text read as values that cannot
be read, so as their defaults, and stay as they are; the store's own parts, run under Wine against the
real registry, write text values (REG_SZ)."""

from behaviour import BehaviourTest
from host_requests import RX, TX

REG_BINARY, REG_DWORD = "3", "4"  # the types' numbers, as the probe gives them
WRONG_TYPES = [  # section, key, the type reg writes it as, its data
    ("Com", "Settings", "REG_BINARY", "34383030"),
    ("Com", "ComPort", "REG_DWORD", "2"),
    ("Win", "Min", "REG_DWORD", "1"),
    ("Win", "Top", "REG_MULTI_SZ", "1"),
]
PARTS_KEY = "HKCU\\Software\\VELMTEST"  # where the parts' cases keep their values, beside the program's


class Registry(BehaviourTest):
    def test_values_of_other_types_read_as_their_defaults_and_stay_as_they_are(self):
        for section, key, kind, data in WRONG_TYPES:
            self.store.set_typed(section, key, kind, data)
        program = self.start()
        self.assertEqual(program.boxes(), [], "no message")
        state = program.state()
        self.assertEqual((state.minimized, state.on_top), (False, False), "not minimized, not on top")
        self.assertControls(program, {"Combo1.index": "0", "Text1.text": "9600,n,8,1"}, "the defaults")
        program.send(0, 1)
        self.assertRadio(TX)  # on COM1
        types = tuple(self.store.value_of(section, key).get("type") for section, key in (("Com", "Settings"),
                                                                                          ("Com", "ComPort")))
        self.assertEqual(types, (REG_BINARY, REG_DWORD), "the values of other types are left as they are")
        self.assertEqual(self.store.value_of("Win", "Min").get("type"), REG_DWORD, "Min keeps its type until a click")
        program.close()
        self.assertEqual(program.wait_ended(), 0)
        self.assertRadio(RX)  # closing while transmitting

    def test_the_store_parts_against_the_real_registry(self):
        wine = self.driver.wine
        self.addCleanup(wine.run, "reg", "delete", PARTS_KEY, "/f")
        wine.run("reg", "delete", PARTS_KEY, "/f")
        # A value of another type for the parts' reading cases.
        code, out = wine.run("reg", "add", PARTS_KEY + "\\Wrong", "/v", "Number", "/t", "REG_DWORD", "/d", "7", "/f")
        self.assertEqual(code, 0, f"reg add: {out}")
        code, out = wine.run(wine.parts_exe, "store")
        failed = [line for line in out.splitlines() if line.rstrip("\r").endswith("=FAIL")]
        self.assertTrue(code == 0 and not failed and "read_long=ok" in out, f"registry store cases: {out}")
        code, out = wine.run("reg", "query", PARTS_KEY + "\\Com", "/v", "Settings")
        self.assertTrue(code == 0 and "REG_SZ" in out, f"the store writes REG_SZ values: {out}")
