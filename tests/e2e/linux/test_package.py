"""The Debian package as scripts/package.sh makes it (build/packages/tavilo-ptt_<version>_amd64.deb):
lintian finds no error in it; its control fields and computed dependencies; the programs stripped, a
manual page for each, the read-me, changelog and machine-readable copyright, AppStream metainfo that
appstreamcli accepts, a desktop file that desktop-file-validate accepts and the icons at every size.
Then, installed with dpkg -i into a clean Debian root of the test's own (a copy of build/debian-root/
bookworm, debootstrap's minimal system with the package's dependencies installed, which scripts/
debian-root.sh makes in the build step: the test goes to no network, and a dependency missing there fails
the install rather than being fetched), the programs are on the PATH there, the program opens its window
on the test's display and keys the test's radio for a host request, and dpkg -r removes every file it
brought."""
import configparser
import gzip
import os
import re
import shutil
import subprocess
import tempfile
from xml.etree import ElementTree

from behaviour import BehaviourTest
from driver import wait_for
from host_requests import RX, TX
from linux.driver import CAPTION, NOWHERE, pid_of, windows_titled
from linux.x11_tools import RawClientMessages
import project  # tests/common, on the path once behaviour is imported

PACKAGES = os.environ.get("TAVILO_PACKAGES") or os.path.join(project.SOURCE_DIR, "build", "packages")
ROOTS = os.path.join(project.SOURCE_DIR, "build", "debian-root")
TOOLS = ("tavilo-ptt", "tavilo-ptt-send", "tavilo-radio-sim")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The packages the programs' libraries come from, and Qt's X11 platform plugin, which Qt loads at run time.
NEEDED = {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6", "libx11-6",
          "libxcb1", "qt6-qpa-plugins"}


def run(*args, timeout=300, **kw):
    return subprocess.run(list(map(str, args)), capture_output=True, text=True, timeout=timeout, **kw)


def the_deb():
    path = os.path.join(PACKAGES, f"tavilo-ptt_{project.version()}_amd64.deb")
    if not os.path.isfile(path):
        raise AssertionError(f"no {path}: scripts/package.sh deb makes it (scripts/test-linux.sh runs it)")
    return path


def licence_body():
    """LICENSE below its copyright line, as the copyright file's License paragraph holds it."""
    with open(os.path.join(project.SOURCE_DIR, "LICENSE")) as f:
        lines = f.read().splitlines()
    at = next(i for i, line in enumerate(lines) if line.startswith("Copyright "))
    body = lines[at + 1:]
    while body and not body[0]:
        body.pop(0)
    return body


class Contents(BehaviourTest):
    def setUp(self):
        super().setUp()
        self.deb = the_deb()
        self.tree = tempfile.mkdtemp(prefix="tavilo-deb.")
        self.addCleanup(shutil.rmtree, self.tree, True)
        done = run("dpkg-deb", "-x", self.deb, self.tree)
        self.assertEqual(done.returncode, 0, done.stderr)

    def path(self, *parts):
        return os.path.join(self.tree, "usr", *parts)

    def test_lintian_finds_no_error(self):
        done = run("lintian", "--fail-on", "error", "--no-tag-display-limit", self.deb)
        errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual((done.returncode, errors), (0, []), done.stdout + done.stderr)

    def test_control_fields_and_computed_dependencies(self):
        field = lambda name: run("dpkg-deb", "-f", self.deb, name).stdout.strip()
        wanted = {"Package": "tavilo-ptt", "Version": project.version(), "Architecture": "amd64",
                  "Section": "hamradio", "Homepage": project.homepage()}
        self.assertEqual({k: field(k) for k in wanted}, wanted)
        self.assertRegex(field("Maintainer"), r"^[^<]+ <[^@>]+@[^>]+>$")
        depends = {re.split(r"[ (]", part.strip())[0] for part in field("Depends").split(",")}
        self.assertLessEqual(NEEDED, depends, "the dependencies, from the libraries the programs link")
        self.assertTrue(all(re.search(r"\(>= ", part) for part in field("Depends").split(",")
                            if part.strip().startswith("libqt6")), "dpkg-shlibdeps gives each library a version")

    def test_the_programs_are_stripped_and_each_has_a_manual_page(self):
        for tool in TOOLS:
            with self.subTest(tool=tool):
                described = run("file", "-b", self.path("bin", tool)).stdout
                self.assertIn("ELF 64-bit", described)
                self.assertIn(", stripped", described)
                page_path = self.path("share", "man", "man1", f"{tool}.1.gz")
                with open(page_path, "rb") as f:
                    self.assertEqual(f.read(4)[3] & 0x08, 0, "gzip -n: no file name in the page's header")
                with gzip.open(page_path, "rt") as f:
                    page = f.read()
                self.assertRegex(page, re.compile(rf'^\.TH {tool.upper()} "1" .*"TAVILO Kenwood PTT {project.version()}"',
                                                  re.M))
                for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "REPORTING BUGS", "COPYRIGHT", "SEE ALSO"):
                    self.assertIn(f'.SH {section}' if " " not in section else f'.SH "{section}"', page, section)
                self.assertIn(project.report_problems_at(), page)
                self.assertIn(project.copyright_line(), page)
                shown = run("man", "--warnings", "-l", page_path, env=dict(os.environ, MANWIDTH="80"))
                self.assertEqual((shown.returncode, shown.stderr), (0, ""), f"man -l {tool}")

    def test_the_documentation_and_the_machine_readable_copyright(self):
        doc = self.path("share", "doc", "tavilo-ptt")
        self.assertEqual(sorted(os.listdir(doc)), ["README.md", "changelog.gz", "copyright", "docs"])
        self.assertEqual(sorted(os.listdir(os.path.join(doc, "docs"))), ["linux.md", "sharing.md"])
        for page in ("README.md", "docs/linux.md", "docs/sharing.md"):
            with open(os.path.join(doc, page)) as got, open(os.path.join(project.SOURCE_DIR, page)) as f:
                self.assertTrue(got.read() == f.read(), f"{page} is the project's")
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as got, \
                open(os.path.join(project.SOURCE_DIR, "linux", "package", "changelog")) as f:
            changelog = got.read()
            self.assertEqual(changelog, f.read())
        self.assertTrue(changelog.startswith(f"tavilo-ptt ({project.version()}) "), "the changelog's newest entry")
        with open(os.path.join(doc, "copyright")) as f:
            paragraphs = f.read().split("\n\n")
        header = dict(line.split(": ", 1) for line in paragraphs[0].splitlines())
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Name"], "tavilo-ptt")
        files = paragraphs[1].splitlines()
        self.assertEqual(files[:3], ["Files: *", "Copyright: " + project.copyright_line()[len("Copyright (c) "):],
                                     "License: Expat"])
        self.assertEqual([line[1:] if line != " ." else "" for line in files[3:]], licence_body(),
                         "the License paragraph is the text of LICENSE")

    def test_metainfo_desktop_file_and_icons(self):
        metainfo = os.listdir(self.path("share", "metainfo"))
        self.assertEqual(len(metainfo), 1, metainfo)
        checked = run("appstreamcli", "validate", "--no-net", self.path("share", "metainfo", metainfo[0]))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(self.path("share", "metainfo", metainfo[0])) as f:
            text = f.read()
        self.assertIn(f'<release version="{project.version()}"', text)
        self.assertIn("<launchable type=\"desktop-id\">tavilo-ptt.desktop</launchable>", text)
        desktop = self.path("share", "applications", "tavilo-ptt.desktop")
        checked = run("desktop-file-validate", desktop)
        # Hints are suggestions, such as a second category beside HamRadio; errors and warnings are not.
        complaints = [line for line in checked.stdout.splitlines() if ": hint: " not in line]
        self.assertEqual((checked.returncode, complaints), (0, []), checked.stdout + checked.stderr)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop)
        self.assertEqual((entry["Desktop Entry"]["Exec"], entry["Desktop Entry"]["Icon"]), ("tavilo-ptt", "tavilo-ptt"))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", "tavilo-ptt.png")
                self.assertEqual(run("identify", "-format", "%wx%h", icon).stdout, f"{size}x{size}")
        drawing = ElementTree.parse(self.path("share", "icons", "hicolor", "scalable", "apps", "tavilo-ptt.svg"))
        self.assertEqual(drawing.getroot().tag, "{http://www.w3.org/2000/svg}svg", "the scalable icon is an SVG")


class CleanRoot:
    """A minimal Debian system of the test's own to install the package in: a copy of the one the build
    step made (build/debian-root/bookworm, scripts/debian-root.sh), with the machine's pseudo-terminals
    mounted in it for the radio."""

    def __init__(self, test):
        self.sweep()
        base = os.path.join(ROOTS, "bookworm")
        if not os.path.isdir(base):
            raise AssertionError(f"no {base}: scripts/debian-root.sh makes it (scripts/test-linux.sh's build step)")
        self.path = tempfile.mkdtemp(prefix="root.", dir=ROOTS)
        test.addCleanup(self.remove)
        done = run("cp", "-a", base + "/.", self.path)
        test.assertEqual(done.returncode, 0, done.stderr)
        self.pts = os.path.join(self.path, "dev", "pts")
        done = run("mount", "--bind", "/dev/pts", self.pts)
        test.assertEqual(done.returncode, 0, f"mount --bind /dev/pts: {done.stderr}")
        self.mounted = True

    @staticmethod
    def sweep():
        """Roots that an ended run left behind (a run stopped by its time limit cleans nothing up): their
        pseudo-terminals unmounted first."""
        with open("/proc/mounts") as f:
            mounted = {line.split()[1] for line in f}
        for name in os.listdir(ROOTS) if os.path.isdir(ROOTS) else []:
            if not name.startswith("root."):
                continue
            left = os.path.join(ROOTS, name)
            if os.path.join(left, "dev", "pts") in mounted:
                run("umount", os.path.join(left, "dev", "pts"))
            run("rm", "-rf", "--one-file-system", left)

    def remove(self):
        if getattr(self, "mounted", False):
            run("umount", self.pts)
            self.mounted = False
        # Never into a file system mounted in it.
        run("rm", "-rf", "--one-file-system", self.path)

    def run(self, *command, **kw):
        return run("chroot", self.path, *command, **kw)

    def exists(self, path):
        return os.path.lexists(os.path.join(self.path, path.lstrip("/")))


class Installed(BehaviourTest):
    def test_installed_in_a_clean_root_the_programs_run_and_dpkg_removes_them(self):
        deb = the_deb()
        root = CleanRoot(self)
        shutil.copy(deb, os.path.join(root.path, "tmp"))
        inside = "/tmp/" + os.path.basename(deb)
        # Every dependency is in the root already, and dpkg fetches nothing: one that is missing leaves the
        # package unconfigured and fails here. apt-get check then finds no dependency of any package broken.
        done = root.run("dpkg", "-i", inside, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), timeout=300)
        self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr)
        status = root.run("dpkg-query", "-W", "-f", "${Status}", "tavilo-ptt").stdout
        self.assertEqual(status, "install ok installed")
        checked = root.run("apt-get", "check", "-q")
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

        found = root.run("sh", "-c", f"for tool in {' '.join(TOOLS)}; do command -v $tool; done")
        self.assertEqual(found.stdout.split(), [f"/usr/bin/{tool}" for tool in TOOLS], "the programs on the PATH")
        for tool in TOOLS:
            shown = root.run(tool, "--version")
            self.assertEqual((shown.returncode, shown.stdout), (0, f"{tool} {project.version()}\n"), shown.stderr)

        self.assertRadioAnswered(root)

        files = [line.split(None, 5)[5][1:] for line in run("dpkg-deb", "-c", deb).stdout.splitlines()
                 if not line.startswith("d")]
        self.assertTrue(files and all(root.exists(f) for f in files), "every file of the package installed")
        removed = root.run("dpkg", "-r", "tavilo-ptt")
        self.assertEqual(removed.returncode, 0, removed.stdout + removed.stderr)
        self.assertEqual([f for f in files if root.exists(f)], [], "files left after dpkg -r")
        status = root.run("dpkg-query", "-W", "-f", "${Status}", "tavilo-ptt").stdout
        self.assertNotIn("installed", status.replace("not-installed", ""), status)

    def assertRadioAnswered(self, root):
        """The installed program, started in the root on the test's display (an X server's socket is also
        an abstract one, which a chroot reaches), sends "TX;" to the test's radio on COM1 for a host
        request from the installed sender, and ends when asked to close."""
        config = os.path.join(root.path, "root", ".config")
        os.makedirs(config, exist_ok=True)
        ports = {"COM1": self.radio.path, "COM2": NOWHERE, "COM3": NOWHERE, "COM4": NOWHERE}
        with open(os.path.join(config, "VELM.ini"), "w") as f:
            f.write("[Ports]\n" + "".join(f"{name}={path}\n" for name, path in ports.items()))
        env = dict(os.environ, HOME="/root", XDG_CONFIG_HOME="/root/.config")
        log = open(os.path.join(root.path, "tmp", "program.log"), "w")
        self.addCleanup(log.close)
        program = subprocess.Popen(["chroot", root.path, "tavilo-ptt"], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait(10)))
        window = wait_for("the installed program's window",
                          lambda: next((w for w in windows_titled(CAPTION) if pid_of(w) == program.pid), None),
                          timeout=30, step=0.2)
        sent = root.run("tavilo-ptt-send", "--window", window, "0", "1", env=env, timeout=30)
        self.assertEqual((sent.returncode, sent.stdout), (0, "reached 1 window\n"), sent.stderr)
        self.assertRadio(TX)
        messages = RawClientMessages()
        try:
            messages.ask_to_close(window)
        finally:
            messages.close()
        self.assertEqual(program.wait(timeout=15), 0, "the program's exit code once closed")
        self.assertRadio(RX)  # closing while transmitting sends the radio to receive
