"""The tools the Linux program comes with: the simulated radio (tavilo-radio-sim), its usage, version and
bad arguments, and the line and commands it prints while the program drives it; and the install step, which
puts the programs, the icons and the desktop file in place."""
import configparser
import os
import subprocess

from behaviour import BehaviourTest
from driver import wait_for
from linux.driver import RADIO_SIM, run
from sender_arguments import project_version
from window_layout import GREEN

NAME = "tavilo-radio-sim"


class SimulatedRadio(BehaviourTest):
    def test_help_version_and_bad_arguments(self):
        version = project_version(self.driver.build_dir)
        usage = run(RADIO_SIM, "--help")
        self.assertEqual(usage.stderr, "")
        self.assertTrue(usage.stdout.startswith(f"usage: {NAME}"), usage.stdout)
        for bad, reason in (("--verbose", "unknown option '--verbose'"), ("COM1", "takes no arguments, not 'COM1'")):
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
        for size in (16, 32, 48):
            icon = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/tavilo-ptt.png")
            self.assertEqual(run("identify", "-format", "%wx%h", icon).stdout, f"{size}x{size}")
