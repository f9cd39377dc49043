"""The sender that plays the host (tavilo-ptt-send, one for each program): its usage and version, the
reasons it gives for a bad command line or bad input, every form of number at the width its message
carries, windows by id and by title (and what it says when none took the message, with its own exit
code), and requests read from standard input."""
from behaviour import BehaviourTest
from host_requests import RX, TX, command
from window_layout import GREEN
from sender_arguments import (EXIT_STATUS_LINES, NO_WINDOW_RUNNING, NUMBER_FORMS, bad_command_lines, not_a_number,
                              out_of_range, project_version, range_cases, window_not_reached, window_out_of_range)

NAME = "tavilo-ptt-send"


class CommandLine(BehaviourTest):
    def usage(self):
        shown = self.driver.sender("--help")
        self.assertEqual((shown.code, shown.err), (0, ""), "--help: exit code and error output")
        self.assertTrue(shown.out.startswith(f"usage: {NAME}"), shown.out)
        lines = shown.out.splitlines()
        # The exit codes, in order, each on a line of its own.
        at = lines.index(EXIT_STATUS_LINES[0]) if EXIT_STATUS_LINES[0] in lines else -1
        self.assertEqual(lines[at:at + len(EXIT_STATUS_LINES)], EXIT_STATUS_LINES, "--help lists the exit codes")
        return shown.out

    def test_help_and_version(self):
        usage = self.usage()
        # -h is --help, and either wins over every other argument.
        for args in (["-h"], ["x", "--help"], ["--verbose", "--help"], ["--help", "--verbose"]):
            with self.subTest(arguments=args):
                shown = self.driver.sender(*args)
                self.assertEqual((shown.code, shown.out, shown.err), (0, usage, ""))
        version = self.driver.sender("--version")
        self.assertEqual((version.code, version.out, version.err),
                         (0, f"{NAME} {project_version(self.driver.build_dir)}\n", ""))

    def test_a_bad_command_line_is_named_before_the_usage(self):
        usage = self.usage()
        for args, reason in bad_command_lines(self.driver.message_bits) + window_out_of_range(*self.driver.window_range):
            with self.subTest(arguments=args):
                refused = self.driver.sender(*args)
                self.assertEqual((refused.code, refused.out, refused.err), (2, "", f"{NAME}: {reason}\n{usage}"))

    def test_windows_reached_by_title_and_by_id(self):
        none = self.driver.sender("0", "1")  # no program runs yet
        self.assertReached(none, windows=0)
        self.assertEqual(none.err, NO_WINDOW_RUNNING, "no window: what the sender says")
        program = self.start()
        window = program.state().window
        for given, state, line in ((str(window), 1, TX), (hex(window), 0, RX)):
            with self.subTest(window=given):
                self.assertReached(self.driver.sender("--window", given, "0", state))
                self.assertRadio(line)
        missed = self.driver.sender("--window", self.driver.no_such_window, "0", "1")
        self.assertReached(missed, windows=0)
        self.assertEqual(missed.err, window_not_reached(self.driver.no_such_window), "a window id that names none")
        self.assertRadioSilent()
        self.assertReached(self.driver.sender("0", "1"))
        self.assertRadio(TX)

    def test_every_form_of_number_and_the_edges_of_the_message(self):
        program = self.start()
        recorder = self.record()
        window = hex(program.state().window)
        forms = NUMBER_FORMS + range_cases(self.driver.message_bits)
        cases = [(text, "1", value, 1) for text, value in forms] + [("0", text, 0, value) for text, value in forms]
        for function_text, state_text, function, state in cases:
            with self.subTest(function=function_text, state=state_text):
                result = self.driver.sender("--window", window, function_text, state_text)
                if function is None or state is None:
                    self.assertEqual((result.code, result.out), (2, ""), result.err)
                    bad = function_text if function is None else state_text
                    self.assertTrue(result.err.startswith(f"{NAME}: {bad}: out of range for "), result.err)
                    wanted = b""
                else:
                    self.assertEqual((result.code, result.out, result.err), (0, "reached 1 window\n", ""))
                    wanted = command(function, state)
                # A receive request of known effect after each: what the case wrote shows before it.
                self.assertReached(program.send(0, 0))
                recorder.expect(wanted + RX)
        recorder.expect(b"", quiet=self.driver.quiet)


class StandardInput(BehaviourTest):
    def test_the_sender_reads_pairs_from_standard_input(self):
        program = self.start()
        recorder = self.record()
        window = str(program.state().window)
        lines = lambda text, *args: self.driver.sender_lines(text, *args)
        # Blank lines and spaces are fine, the last line needs no line end, numbers as on the command line.
        self.assertReached(lines("0 1\n\n  5 1 \n\t0\t0\n0x0 1", "--window", window))
        recorder.expect(TX + RX + TX)
        forms = [(text, value) for text, value in NUMBER_FORMS if text and text.strip() == text]
        self.assertReached(lines("".join(f"{text} 1\n0 {text}\n" for text, _ in forms), "--window", window))
        recorder.expect(b"".join(command(value, 1) + command(0, value) for _, value in forms))
        # Bad input sends nothing at all, not even the good lines before the bad one, and names the line.
        bits = self.driver.message_bits
        high = 2 ** (bits - 1)
        bad_lines = [
            ("0 0\n0\n", 'line 2: not "FUNCTION STATE" but 1 word'),
            ("0 0\n0 1 2\n", 'line 2: not "FUNCTION STATE" but 3 words'),
            ("0 0\nx 1\n", "line 2: " + not_a_number("x", "FUNCTION")),
            (f"0 0\n{high} 0\n", "line 2: " + out_of_range(str(high), "FUNCTION", bits)),
            (f"0 0\n0 {-high - 1}\n", "line 2: " + out_of_range(str(-high - 1), "STATE", bits)),
            (f"0 0\n0 {hex(high)}\n", "line 2: " + out_of_range(hex(high), "STATE", bits)),
            (f"0 0\n{hex(high)} 0\n", "line 2: " + out_of_range(hex(high), "FUNCTION", bits)),
            ("0 0\n0 99999999999999999999\n", "line 2: " + out_of_range("99999999999999999999", "STATE", bits)),
            ("0 0\n0 1.5\n", "line 2: 1.5: not a number (STATE)"),
            ("\n0 0\n\n0 08x\n", "line 4: 08x: not a number (STATE)"),
            ("0 0\n-V 1\n", "line 2: -V: not a number (FUNCTION)"),  # no options on standard input
            ("", 'no "FUNCTION STATE" lines on standard input'),
            ("\n \n", 'no "FUNCTION STATE" lines on standard input'),
        ]
        for bad, reason in bad_lines:
            with self.subTest(input=bad):
                result = lines(bad, "--window", window)
                self.assertEqual((result.code, result.out, result.err), (2, "", f"{NAME}: {reason}\n"))
        self.assertEqual(lines("0 0\n", "--window", window, "0", "0").code, 2, "--stdin with numbers as well")
        recorder.expect(b"", quiet=self.driver.quiet)
        missed = lines("0 0\n", "--window", self.driver.no_such_window)
        self.assertReached(missed, windows=0)
        self.assertEqual(missed.err, window_not_reached(self.driver.no_such_window))
        self.assertReached(lines("0 0\n"))  # by title
        recorder.expect(RX, quiet=self.driver.quiet)
        self.assertLamp(program, GREEN)
