"""The Windows installer (CPack's NSIS generator, as scripts/package.sh makes it) end to end under Wine:
a silent install (/S) for the current user, in the user's programs folder with its entries under
HKEY_CURRENT_USER, or for all users (/AllUsers) under Program Files and HKEY_LOCAL_MACHINE; the files,
the Start-menu entry and the Apps & features entry with version, publisher and uninstaller; the
installed program started from there, serving a host request from the installed sender on COM1; and
the uninstaller, run as Apps & features runs it silently, removing the files and both entries and
leaving the stored settings unless asked (/RemoveSettings)."""
import os
import re
import shlex
import subprocess
import time

from behaviour import BehaviourTest
import project  # tests/common, on the path once behaviour is imported
from driver import wait_for
from host_requests import RX, TX
from window_layout import GREEN, RED

UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tavilo-ptt"
INSTALLED = {"tavilo-ptt.exe", "tavilo-ptt-send.exe", "README.txt", "LICENSE.txt", "uninstall.exe"}
SHORTCUT = "TAVILO Kenwood PTT.lnk"
# Wine would hand every shortcut to the desktop of this machine's user as well: not from a test.
NO_MENU_BUILDER = "winemenubuilder.exe=d"

# Where each kind of install goes: (the installer's arguments, the Windows folder its files go under,
# the folder of its Start-menu entry, the hive of its entry in Apps & features).
MODES = {
    "current user": ([], "%LOCALAPPDATA%\\Programs", "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs", "HKCU"),
    "all users": (["/AllUsers"], "%ProgramFiles%", "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs", "HKLM"),
}


class Installer(BehaviourTest):
    def setUp(self):
        super().setUp()
        self.wine = self.driver.wine
        overrides = self.wine.env.get("WINEDLLOVERRIDES", "")
        self.wine.env["WINEDLLOVERRIDES"] = f"{overrides};{NO_MENU_BUILDER}" if overrides else NO_MENU_BUILDER
        self.built_bin = self.wine.bin

    def make_installer(self):
        out = os.path.join(self.driver.folder, "installer")
        subprocess.run(["cpack", "-G", "NSIS", "-B", out, "--config",
                        os.path.join(self.driver.build_dir, "CPackConfig.cmake")],
                       check=True, capture_output=True, timeout=300)
        made = [f for f in os.listdir(out) if f.endswith("-setup.exe")]
        self.assertEqual(made, [f"tavilo-ptt-{project.version()}-win64-setup.exe"], "the installer's name")
        return os.path.join(out, made[0])

    def unix_path(self, windows_path):
        """A Windows path, its %VARIABLES% expanded by Windows, as a path of this machine."""
        # Marked, as Wine's own notes may come before or after it in the output.
        code, out = self.wine.run("cmd", "/c", "echo", f"[[{windows_path}]]")
        found = re.search(r"\[\[(.*)\]\]", out)
        self.assertTrue(code == 0 and found, f"cmd's echo of {windows_path}: {out}")
        done = subprocess.run(["winepath", "-u", found.group(1)], capture_output=True, text=True, env=self.wine.env,
                              timeout=60)
        self.assertTrue(done.stdout.strip(), f"winepath -u {found.group(1)}: {done.stderr}")
        return done.stdout.strip()

    def entry(self, hive):
        """{value name: data} of the Apps & features entry in this hive, or None when there is none."""
        out = self.store.query(f"{hive}\\{UNINSTALL_KEY}", "/reg:64")
        if out is None:
            return None
        values = {}
        for line in out.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2].rstrip("\r") if len(parts) == 3 else ""
        return values

    def installed_in(self, mode):
        """Installs silently in this mode; the unix paths of its folder and of its Start-menu entry."""
        args, programs, menu, _ = MODES[mode]
        code, out = self.wine.run(self.installer, "/S", *args, timeout=300)
        self.assertEqual(code, 0, f"the silent install for the {mode}: {out}")
        return (os.path.join(self.unix_path(programs), "TAVILO Kenwood PTT"),
                os.path.join(self.unix_path(menu), SHORTCUT))

    def assertInstalled(self, mode, folder, shortcut):
        self.assertEqual(set(os.listdir(folder)), INSTALLED, f"{mode}: the installed files")
        for exe in ("tavilo-ptt.exe", "tavilo-ptt-send.exe"):
            with open(os.path.join(folder, exe), "rb") as got, open(os.path.join(self.built_bin, exe), "rb") as built:
                self.assertTrue(got.read() == built.read(), f"{mode}: the installed {exe} is the built one")
        self.assertTrue(os.path.isfile(shortcut), f"{mode}: the Start-menu entry {shortcut}")
        hive = MODES[mode][3]
        entry = self.entry(hive)
        self.assertIsNotNone(entry, f"{mode}: an entry in Apps & features under {hive}")
        wanted = {"DisplayName": "TAVILO Kenwood PTT", "DisplayVersion": project.version(),
                  "Publisher": project.publisher(), "URLInfoAbout": project.homepage(),
                  "HelpLink": project.report_problems_at()}
        self.assertEqual({k: entry.get(k) for k in wanted}, wanted, f"{mode}: the entry's values")
        for key in ("UninstallString", "QuietUninstallString", "InstallLocation", "DisplayIcon", "EstimatedSize"):
            self.assertIn(key, entry, f"{mode}: the entry's {key}")
        other = "HKLM" if hive == "HKCU" else "HKCU"
        self.assertIsNone(self.entry(other), f"{mode}: no entry under {other}")
        return entry

    def uninstall(self, entry, *extra):
        """Runs the entry's quiet uninstall command, as Apps & features does; the uninstaller goes on in a
        copy of itself, so the files are watched until they are gone."""
        command = shlex.split(entry["QuietUninstallString"].replace("\\", "/"))
        command[0] = command[0].replace("/", "\\")
        code, out = self.wine.run(*command, *extra, timeout=300)
        self.assertEqual(code, 0, f"the uninstaller: {out}")

    def assertRemoved(self, mode, folder, shortcut):
        wait_for(f"{mode}: the uninstaller to remove {folder}", lambda: not os.path.exists(folder), timeout=60, step=0.5)
        self.assertFalse(os.path.exists(shortcut), f"{mode}: the Start-menu entry is gone")
        for hive in ("HKCU", "HKLM"):
            self.assertIsNone(self.entry(hive), f"{mode}: the Apps & features entry under {hive} is gone")

    def use_installed(self, folder):
        """The installed program, started from its folder, serves a host request from the installed sender
        on COM1, which leads to the test's radio."""
        self.wine.bin = folder
        try:
            program = self.start()
            self.assertSendsAndShows(program, 0, 1, TX, RED)
            self.assertSendsAndShows(program, 0, 0, RX, GREEN)
            self.finish(program)
        finally:
            self.wine.bin = self.built_bin

    def test_for_the_current_user_the_installed_program_works_and_the_uninstaller_keeps_the_settings(self):
        self.installer = self.make_installer()
        folder, shortcut = self.installed_in("current user")
        entry = self.assertInstalled("current user", folder, shortcut)
        self.use_installed(folder)
        self.store.set("Com", "ComPort", "1")
        settings = self.store.snapshot()
        self.uninstall(entry)
        self.assertRemoved("current user", folder, shortcut)
        time.sleep(1)  # the uninstaller's copy ends after the last file
        self.assertEqual(self.store.snapshot(), settings, "the stored settings stay, unless asked")

    def test_for_all_users_and_the_settings_removed_when_asked(self):
        self.installer = self.make_installer()
        folder, shortcut = self.installed_in("all users")
        entry = self.assertInstalled("all users", folder, shortcut)
        self.use_installed(folder)
        self.store.set("Com", "ComPort", "1")
        self.store.set("Win", "Top", "1")
        self.uninstall(entry, "/RemoveSettings")
        self.assertRemoved("all users", folder, shortcut)
        wait_for("the stored settings to go", lambda: self.store.snapshot() is None, timeout=30, step=0.5)
