"""The program's command line: --help (and the other spellings of it) and --version answer without
opening the window, with exit code 0; an argument the program does not take is named, before the
usage, with exit code 2. The Linux program answers on its standard streams, the Windows one, which has
no console, in a message box titled with the command's name (not the window's caption, which the
host's search would take for the program's window), OK only and no icon."""
from behaviour import BehaviourTest
from project import version

BOX_TITLE = "tavilo-ptt.exe"

# Arguments the program does not take, and the reason it gives.
REFUSED = [
    (["-V"], "-V: unknown option"),
    (["--verbose"], "--verbose: unknown option"),
    (["--verbose", "COM1"], "--verbose: unknown option"),  # the first one is named
    (["COM1"], "COM1: the program takes no arguments"),
]


class CommandLine(BehaviourTest):
    def answer(self, *args, shown_in):
        answer = self.driver.answer(*args)
        self.assertEqual((answer.shown_in, answer.window), (shown_in, False), f"{args}: where it answered, no window")
        if answer.shown_in == "box":
            self.assertEqual((answer.title, answer.buttons, answer.icon), (BOX_TITLE, 1, False),
                             f"{args}: the box's title, OK only, no icon")
        return answer

    def usage(self):
        usage = self.answer(self.driver.usage_requests[0], shown_in=self.driver.answers_in[0])
        self.assertEqual(usage.code, 0, "the usage: exit code")
        self.assertTrue(usage.text.startswith("usage: tavilo-ptt"), usage.text)
        for option in ("--help", "--version", "Exit status:"):
            self.assertIn(option, usage.text, "the usage names it")
        return usage.text

    def test_help_and_version_answer_without_a_window(self):
        usage = self.usage()
        # Every spelling of the request, and before any argument the program would refuse.
        for args in [[request] for request in self.driver.usage_requests[1:]] + [["COM1", "--help"], ["-V", "-h"]]:
            with self.subTest(arguments=args):
                shown = self.answer(*args, shown_in=self.driver.answers_in[0])
                self.assertEqual((shown.code, shown.text), (0, usage))
        for args in (["--version"], ["COM1", "--version"]):
            with self.subTest(arguments=args):
                shown = self.answer(*args, shown_in=self.driver.answers_in[0])
                self.assertEqual((shown.code, shown.text), (0, f"tavilo-ptt {version()}\n"))

    def test_an_argument_the_program_does_not_take_is_named_before_the_usage(self):
        usage = self.usage()
        for args, reason in REFUSED:
            with self.subTest(arguments=args):
                refused = self.answer(*args, shown_in=self.driver.answers_in[1])
                self.assertEqual((refused.code, refused.text), (2, f"tavilo-ptt: {reason}\n{usage}"))
