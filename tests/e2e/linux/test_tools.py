"""The tools the Linux program comes with: the simulated radio (tavilo-radio-sim), its usage, version and
bad arguments, the line and commands it prints while the program drives it, and its answers and options,
checked beside the tests' own radio (tests/common/radio.py), which answers the same; and the install step,
which puts the programs, the icons (16 to 256 pixels and scalable) and the desktop file in place."""
import configparser
import fcntl
import os
import re
import select
import subprocess
import termios
import time
import tty
import unittest

from behaviour import BehaviourTest
from driver import wait_for
from kenwood_radio import KenwoodRadio
from linux.driver import RADIO_SIM, run
from radio import Radio
from sender_arguments import project_version
from window_layout import GREEN

NAME = "tavilo-radio-sim"
OPTIONS = ("--id", "--silent", "--baud", "--delay", "--auto-info", "--noise")


class SimulatedRadio(BehaviourTest):
    def test_help_version_and_bad_arguments(self):
        version = project_version(self.driver.build_dir)
        usage = run(RADIO_SIM, "--help")
        self.assertEqual(usage.stderr, "")
        self.assertTrue(usage.stdout.startswith(f"usage: {NAME}"), usage.stdout)
        for option in OPTIONS:
            self.assertIn(option, usage.stdout, "--help documents every option")
        for bad, reason in (("--verbose", "unknown option '--verbose'"), ("COM1", "takes no arguments, not 'COM1'"),
                            ("--baud=1200", "--baud needs one of 4800, 9600, 19200, 38400, 57600, 115200, not '1200'"),
                            ("--id=1000", "--id needs a model number from 0 to 999, not '1000'")):
            with self.subTest(argument=bad):
                # -h is --help, and either wins over every other argument.
                for args in (["-h"], [bad, "--help"], ["--help", bad]):
                    self.assertEqual(run(RADIO_SIM, *args).stdout, usage.stdout, args)
                refused = run(RADIO_SIM, bad, check=False)
                self.assertEqual((refused.returncode, refused.stdout, refused.stderr),
                                 (2, "", f"{NAME}: {reason}\n{usage.stdout}"))
        shown = run(RADIO_SIM, "--version")
        self.assertEqual((shown.stdout, shown.stderr), (f"{NAME} {version}\n", ""))

    def test_the_simulated_radio_prints_its_line_then_each_command(self):
        sim_out = os.path.join(self.store.home, "radio.out")
        with open(sim_out, "w") as out:
            sim = subprocess.Popen([RADIO_SIM], stdout=out, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (sim.poll() is None and sim.terminate(), sim.wait(timeout=5)))

        def printed():
            with open(sim_out) as f:
                return f.read().splitlines()

        path = wait_for("the simulated radio's line", lambda: printed()[:1])[0]
        self.assertTrue(path.startswith("/dev/pts/"), path)
        program = self.start(ports={"COM1": path})
        program.send(0, 1)
        program.send(0, 0)
        lines = wait_for("two commands", lambda: printed()[1:] if len(printed()) >= 3 else None)
        self.assertEqual(len(lines), 2, lines)
        self.assertRegex(lines[0], r"^\d\d:\d\d:\d\d\.\d{3} TX;$")
        self.assertRegex(lines[1], r"^\d\d:\d\d:\d\d\.\d{3} RX;$")
        self.assertLamp(program, GREEN)


def status_line(frequency, transmitting, mode=2):
    """The status line both radios send: the TS-590 family's layout, 37 bytes and a ";"."""
    return b"IF%011d     +000000000%d%d0000000;" % (frequency, 1 if transmitting else 0, mode)


class ProgramEnd:
    """The program's end of a radio's line, opened by its path and set up as the program sets it."""

    def __init__(self, test, path, baud=9600):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        test.addCleanup(os.close, self.fd)
        tty.setraw(self.fd)
        self.set_speed(baud)

    def set_speed(self, baud):
        attributes = termios.tcgetattr(self.fd)
        attributes[4] = attributes[5] = getattr(termios, f"B{baud}")
        termios.tcsetattr(self.fd, termios.TCSANOW, attributes)

    def read(self, within=1.0, quiet=0.25):
        """What the radio sends within `within` seconds, and until it has been quiet for `quiet`."""
        got = b""
        end = time.monotonic() + within
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                if got:
                    break
                continue
            got += os.read(self.fd, 4096)
        return got

    def exchange(self, command, within=1.0):
        os.write(self.fd, command)
        return self.read(within)


class AnswersLikeAKenwood:
    """The answers and options of a radio that answers like a TS-590, the same for the simulated radio
    and the tests' radio. A subclass makes the radio: start(**options) gives its line's path, and
    heard() the commands it received so far."""

    def program(self, speed=9600, **options):
        """A radio made with these options, and the line to it, set to `speed`."""
        return ProgramEnd(self, self.start(**options), speed)

    def test_each_answer_in_the_ts590_formats(self):
        line = self.program()
        exchanges = [
            (b"ID;", b"ID023;"), (b"IF;", status_line(7074000, False)), (b"FA;", b"FA00007074000;"),
            (b"FB;", b"FB00014074000;"), (b"MD;", b"MD2;"), (b"FV;", b"FV1.04;"), (b"PS;", b"PS1;"),
            (b"AI;", b"AI0;"), (b"XX;", b"?;"), (b"R;", b"?;"),
            (b"TX;", b""), (b"IF;", status_line(7074000, True)), (b"RX;", b""), (b"IF;", status_line(7074000, False)),
            (b"TX0;", b""), (b"IF;", status_line(7074000, True)), (b"RX;", b""),
            (b"TX1;", b""), (b"IF;", status_line(7074000, True)), (b"RX;", b""),
            (b"FA00014195500;", b""), (b"FA;", b"FA00014195500;"), (b"IF;", status_line(14195500, False)),
            (b"FB00021074000;", b""), (b"FB;", b"FB00021074000;"), (b"MD3;", b""), (b"MD;", b"MD3;"),
            (b"FA123;", b"?;"), (b"MD8;", b"?;"), (b"PS0;", b""), (b"ID;", b""), (b"PS;", b"PS0;"),
            (b"PS1;", b""), (b"ID;", b"ID023;"),
        ]
        for command, answer in exchanges:
            self.assertEqual(line.exchange(command, within=0.5 if not answer else 2.0), answer, command)
        self.assertEqual(status_line(7074000, True)[28:29], b"1", "the transmit flag where the layout puts it")
        self.assertEqual(len(status_line(7074000, True)), 38)
        wait_for("every command heard", lambda: len(self.heard()) >= len(exchanges), timeout=5)
        self.assertEqual(self.heard(), [command for command, _ in exchanges])

    def test_the_model_number_it_is_given(self):
        for model, answer in ((19, b"ID019;"), (21, b"ID021;"), (0, b"ID000;")):
            with self.subTest(model=model):
                self.assertEqual(self.program(model=model).exchange(b"ID;", within=2.0), answer)

    def test_a_silent_radio_hears_and_answers_nothing(self):
        line = self.program(silent=True)
        for command in (b"ID;", b"IF;", b"XX;"):
            self.assertEqual(line.exchange(command, within=0.5), b"", command)
        wait_for("the commands heard", lambda: self.heard() == [b"ID;", b"IF;", b"XX;"], timeout=5)

    def test_it_hears_and_answers_only_at_its_baud_rate(self):
        line = self.program(speed=9600, baud_rate=4800)
        self.assertEqual(line.exchange(b"ID;", within=0.5), b"", "at 9600 a radio set to 4800 hears nothing")
        self.assertEqual(line.exchange(b"TX;", within=0.3), b"")
        # What it could not understand it did not act on: the TX; at 9600 keyed nothing.
        for speed, answer in ((4800, status_line(7074000, False)), (19200, b""), (115200, b""),
                              (4800, status_line(7074000, False))):
            with self.subTest(speed=speed):
                line.set_speed(speed)
                self.assertEqual(line.exchange(b"IF;", within=2.0 if answer else 0.5), answer)
        wait_for("every command heard, at any speed", lambda: len(self.heard()) == 6, timeout=5)

    def test_late_answers_come_late(self):
        line = self.program(delay=0.4)
        sent = time.monotonic()
        os.write(line.fd, b"ID;")
        self.assertEqual(line.read(within=0.25, quiet=0.25), b"", "not before its delay")
        self.assertEqual(line.read(within=3.0), b"ID023;")
        self.assertGreaterEqual(time.monotonic() - sent, 0.4)

    def test_auto_information_comes_unasked(self):
        line = self.program(auto_info=0.1)
        got = line.read(within=1.2, quiet=1.2)
        lines = re.findall(rb"IF[^;]*;", got)
        self.assertGreaterEqual(len(lines), 4, got)
        self.assertEqual(set(lines), {status_line(7074000, False)})
        self.assertEqual(got, b"".join(lines), "nothing but status lines")
        os.write(line.fd, b"TX;")
        time.sleep(0.3)
        self.assertIn(status_line(7074000, True), line.read(within=1.0, quiet=0.5), "it follows the radio")

    def test_noise_never_ends_an_answer(self):
        line = self.program(noise=0.05)
        got = line.read(within=1.0, quiet=1.0)
        self.assertGreaterEqual(len(got), 16 * 5, got)
        self.assertNotIn(b";", got)
        self.assertGreater(len(set(got)), 20, "random bytes, not one repeated")

    def test_a_program_that_never_reads_does_not_stop_the_radio(self):
        line = self.program(auto_info=0.001, noise=0.001)
        time.sleep(4)  # some 200 KB of status lines and noise: more than the line holds (about 68 KB)
        queued = int.from_bytes(fcntl.ioctl(line.fd, termios.FIONREAD, b"\0\0\0\0"), "little")
        self.assertGreaterEqual(queued, 4095, "the line is full")
        os.write(line.fd, b"TX;")
        wait_for("TX; heard although nobody read the answers", lambda: b"TX;" in self.heard(), timeout=5)


class SimulatedRadioAnswers(AnswersLikeAKenwood, unittest.TestCase):
    """tavilo-radio-sim itself, with its options on the command line."""

    def start(self, model=None, silent=False, baud_rate=None, delay=None, auto_info=None, noise=None):
        args = [RADIO_SIM]
        if model is not None:
            args += ["--id", str(model)]
        if silent:
            args.append("--silent")
        if baud_rate is not None:
            args += [f"--baud={baud_rate}"]
        for option, seconds in (("--delay", delay), ("--auto-info", auto_info), ("--noise", noise)):
            if seconds is not None:
                args += [option, str(round(seconds * 1000))]
        sim = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (sim.terminate(), sim.wait(timeout=5), sim.stdout.close()))
        os.set_blocking(sim.stdout.fileno(), False)
        self.sim = sim
        self.printed = b""
        path = wait_for("the simulated radio's line", lambda: self._lines()[:1], timeout=5)[0]
        self.assertTrue(path.startswith(b"/dev/pts/"), path)
        return path.decode()

    def _lines(self):
        try:
            self.printed += self.sim.stdout.read() or b""
        except BlockingIOError:
            pass
        return [line for line in self.printed.split(b"\n") if line][: self.printed.count(b"\n")]

    def heard(self):
        commands = []
        for line in self._lines()[1:]:
            self.assertRegex(line, rb"^\d\d:\d\d:\d\d\.\d{3} ")
            commands.append(line.split(b" ", 1)[1])
        return commands


class TestsRadioAnswers(AnswersLikeAKenwood, unittest.TestCase):
    """The tests' radio (tests/common/radio.py) answering as a KenwoodRadio with the same options."""

    def start(self, model=23, silent=False, baud_rate=None, delay=0.0, auto_info=None, noise=None):
        self.radio = Radio()
        self.addCleanup(self.radio.close)
        self.recorder = self.radio.answer(KenwoodRadio(model=model, silent=silent, baud=baud_rate, delay=delay,
                                                       auto_info=auto_info, noise=noise))
        return self.radio.path

    def heard(self):
        return [command for _, command in self.recorder.commands()]


class Install(BehaviourTest):
    def test_install_puts_programs_icon_and_desktop_file_in_place(self):
        prefix = os.path.join(self.store.home, "prefix")
        run("cmake", "--install", self.driver.build_dir, "--prefix", prefix, timeout=60)
        for tool in ("tavilo-ptt", "tavilo-ptt-send", NAME):
            self.assertTrue(os.access(os.path.join(prefix, "bin", tool), os.X_OK), tool)
        desktop = configparser.ConfigParser(interpolation=None)
        desktop.optionxform = str
        desktop.read(os.path.join(prefix, "share/applications/tavilo-ptt.desktop"))
        entry = desktop["Desktop Entry"]
        self.assertEqual((entry["Type"], entry["Name"], entry["Exec"], entry["Icon"]),
                         ("Application", "TAVILO Kenwood PTT", "tavilo-ptt", "tavilo-ptt"))
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            icon = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/tavilo-ptt.png")
            self.assertEqual(run("identify", "-format", "%wx%h", icon).stdout, f"{size}x{size}")
        self.assertTrue(os.path.isfile(os.path.join(prefix, "share/icons/hicolor/scalable/apps/tavilo-ptt.svg")))
