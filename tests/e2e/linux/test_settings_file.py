"""The Linux program's settings file, VELM.ini, when something else is in its place: a file that does not
parse, bytes that are not text, a file above the size limit, a FIFO, a socket, a directory, a link to an
endless device. The window comes promptly, nothing crashes, and what the program may not rewrite stays
exactly as it was when the user changes a setting; a file that parses keeps every line it does not own.
On a full disk a save that cannot write every byte leaves the file exactly as it was."""
import errno
import os
import socket
import stat
import subprocess
import sys
import time

from behaviour import COM_PORT_ERROR, BehaviourTest
from driver import wait_for
from host_requests import TX
from window_layout import CHECK2, RED, SHAPE1

LARGEST_FILE = 1024 * 1024  # bytes: a bigger settings file is not read
STARTS_WITHIN = 8  # seconds
UNREADABLE_KINDS = ["FIFO", "symlink to a FIFO", "socket", "directory", "symlink to /dev/zero",
                    "[Com typo under a comment", "random bytes", "bytes that are not UTF-8", "a file above the limit"]
GARBAGE = [  # what stands where the settings file goes, and its content (None: a directory)
    ("binary", bytes(range(256)) * 8),
    ("no sections", b"=\n[\n]]]=[[\n\\\n\"\n"),
    ("directory", None),
]


class SettingsFileInItsPlace(BehaviourTest):
    def put(self, kind):
        """Puts something of this kind where the settings file goes."""
        path = self.store.path
        ports = f"[Ports]\nCOM1={self.radio.path}\n"
        if kind == "FIFO":
            os.mkfifo(path)
        elif kind == "symlink to a FIFO":
            os.mkfifo(path + ".fifo")
            os.symlink(path + ".fifo", path)
        elif kind == "socket":
            server = socket.socket(socket.AF_UNIX)
            server.bind(path)
            self.addCleanup(server.close)
        elif kind == "directory":
            os.mkdir(path)
        elif kind == "symlink to /dev/zero":
            os.symlink("/dev/zero", path)
        else:
            content = {
                "[Com typo under a comment": f"; my settings\n{ports}[Com\nComPort=1\n".encode(),
                "random bytes": bytes((i * 151 + 7) % 256 for i in range(4096)),
                "bytes that are not UTF-8": f"{ports}[Com]\nSettings=9600,n,8,1 caf\xe9\n".encode("latin-1"),
                "a file above the limit": (ports + "; padding line\n" * (LARGEST_FILE // 15 + 1)).encode(),
            }[kind]
            self.put_bytes(content)

    def put_bytes(self, content):
        with open(self.store.path, "wb") as f:
            f.write(content)
        os.chmod(self.store.path, 0o666)

    def snapshot(self):
        path = self.store.path
        if os.path.isdir(path) and not os.path.islink(path):
            return ("directory", sorted(os.listdir(path)))
        if os.path.islink(path):
            return ("link", os.readlink(path))
        st = os.lstat(path)
        if not stat.S_ISREG(st.st_mode):
            return ("special", stat.S_IFMT(st.st_mode))
        with open(path, "rb") as f:
            return ("file", f.read())

    def clear(self):
        path = self.store.path
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        elif os.path.lexists(path):
            os.remove(path)
        if os.path.lexists(path + ".fifo"):
            os.remove(path + ".fifo")

    def test_a_file_that_cannot_be_read_or_parsed_is_left_exactly_as_it_was(self):
        for kind in UNREADABLE_KINDS:
            with self.subTest(kind=kind):
                self.clear()
                self.put(kind)
                before = self.snapshot()
                started = time.monotonic()
                # As another user, so that no device this machine has (/dev/ttyS0) could be opened even by a
                # program that guessed one.
                program = self.driver.launch_as_another_user(shown=False)
                # Every value reads as its default: COM1, whose device the unreadable port map does not
                # tell, so nothing is opened.
                program.dismiss(program.wait_box("Com port error"))
                program.wait_shown()
                self.assertLess(time.monotonic() - started, STARTS_WITHIN, "the window must come promptly")
                self.assertIn(f"tavilo-ptt: COM1 could not be opened: the settings file {self.store.path} could "
                              "not be read, so the port map is unknown", program.output())
                program.send(0, 1)
                self.assertRadioSilent()
                self.expand(program)
                program.click(CHECK2)  # "Top": its save fails
                self.assertOnTop(program)
                self.assertNoBox(program)
                self.assertTrue(program.alive(), program.output())
                self.assertEqual(self.snapshot(), before)
                self.finish(program)
        self.clear()

    def test_a_file_that_parses_keeps_every_line_the_program_does_not_own(self):
        nested = "@Variant(" * 60_000
        text = (f"; my radio, set up by hand\n[Ports]\nCOM1 = {self.radio.path}  ; the FTDI cable\n\n"
                f"[Com]\n# 9600 for the TS-590\nSettings=9600,n,8,1\nComPort=1\nDTR=0\n"
                f"[Mine]\nnotes={nested}\n")
        self.store.write_text(text)
        program = self.driver.launch()
        self.assertSendsAndShows(program, 0, 1, TX, RED)
        self.expand(program)
        program.click(CHECK2)
        self.assertStored("Win", "Top", "1")
        # Start-up stores the settings string again, as the program writes it: that line is its own.
        expected = text.replace("Settings=9600,n,8,1", 'Settings="9600,n,8,1"') + "\n[Win]\nTop=1\n"
        with open(self.store.path) as f:
            self.assertEqual(f.read(), expected)
        self.assertTrue(program.alive(), program.output())

    def test_garbage_or_a_directory_in_its_place_is_no_crash(self):
        for name, content in GARBAGE:
            with self.subTest(file=name):
                self.clear()
                if content is None:
                    os.mkdir(self.store.path)
                else:
                    self.put_bytes(content)
                # As another user: no port map can be read, and the default port (/dev/ttyS0), which
                # root could open, may be a real one.
                program = self.driver.launch_as_another_user(shown=False)

                def shown_after_any_box():
                    for box in program.boxes():
                        program.dismiss(box)
                    return program.wm_state() is not None
                wait_for("the window to be shown", shown_after_any_box, timeout=10, step=0.05)
                program.wait_shown()
                program.click(SHAPE1)
                time.sleep(self.driver.quiet)
                self.assertTrue(program.alive(), program.output())
                self.finish(program)
        self.clear()


class FullDisk(BehaviourTest):
    def small_disk(self):
        """A folder on a tmpfs of 64 KiB of this test's own, unmounted after it; the test is skipped, with a
        word on standard error, where no tmpfs can be mounted."""
        folder = os.path.join(self.store.home, "small-disk")
        os.mkdir(folder)
        reason = "mounting a tmpfs needs root" if os.geteuid() != 0 else None
        if reason is None:
            out = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0777", "tmpfs", folder],
                                 capture_output=True, text=True)
            reason = f"mount failed: {out.stderr.strip()}" if out.returncode != 0 else None
        if reason is not None:
            print(f"\n{self.id()}: not run, a full disk needs a tmpfs of its own: {reason}", file=sys.stderr)
            self.skipTest(reason)
        self.addCleanup(subprocess.run, ["umount", "-l", folder], capture_output=True)
        return folder

    def fill(self, folder):
        """Takes the disk's last free byte with a file beside the settings file."""
        filler = os.path.join(folder, "filler")
        with open(filler, "wb", buffering=0) as f:
            for chunk in (4096, 1):
                try:
                    while True:
                        f.write(b"\0" * chunk)
                except OSError as e:
                    self.assertEqual(e.errno, errno.ENOSPC)
        return filler

    def contents(self):
        with open(self.store.path, "rb") as f:
            return f.read()

    def test_a_save_on_a_full_disk_leaves_the_file_exactly_as_it_was(self):
        folder = self.small_disk()
        self.store.keep_in(folder)
        ports = "".join(f"{name}={path}\n" for name, path in self.driver.port_map({"COM1": self.radio}).items())
        self.store.write_text(f"; set up by hand\n[Ports]\n{ports}[Com]\nSettings=\"9600,n,8,1\"\n")
        program = self.driver.launch()
        before = self.contents()  # as start-up saved it again: the same bytes
        filler = self.fill(folder)
        program.choose_in_menu("Transmit time-out", "1 minute")
        time.sleep(self.driver.quiet)
        self.assertEqual(self.contents(), before, "the file as it was, byte for byte")
        self.expand(program)
        program.click(CHECK2)  # "Top": in force, its save fails too
        self.assertOnTop(program)
        self.assertEqual(self.contents(), before, "the file as it was, byte for byte")
        # The lamp's tooltip says why (tests/linux checks it in process); standard error too.
        wait_for("the failed save on standard error",
                 lambda: "tavilo-ptt: Settings not saved: " in program.output(), timeout=5)
        self.assertIn("No space left on device", program.output())
        self.assertEqual(sorted(os.listdir(folder)), ["VELM.ini", "filler"], "no temporary file left behind")
        self.finish(program)
        # The port map is still there at the next start, whose save of the port fails as any failed save does.
        program = self.driver.launch(shown=False)
        self.dismissBox(program, COM_PORT_ERROR, shown=False)
        program.wait_shown()
        self.transmit(program)
        self.assertEqual(self.contents(), before)
        # With room again, the next choice is saved and every other line kept.
        os.remove(filler)
        program.choose_in_menu("Transmit time-out", "2 minutes")
        self.assertStored("Com", "TxTimeout", "2")
        self.assertEqual(self.contents(), before + b"TxTimeout=2\n")
