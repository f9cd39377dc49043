"""What the Windows program is delivered as: two executables that need only the system's DLLs, each with
its manifest, icons and version resource (read by the probe, as Windows reads them), and the zip package
that holds them with the read-me and the licence as Windows text files."""
import os
import re
import subprocess
import zipfile

from behaviour import BehaviourTest
import project  # tests/common, on the path once behaviour is imported

OBJDUMP = "x86_64-w64-mingw32-objdump"
SYSTEM_DLLS = {"KERNEL32.dll", "USER32.dll", "GDI32.dll", "COMCTL32.dll", "ADVAPI32.dll", "WS2_32.dll", "msvcrt.dll"}
EXECUTABLES = (("tavilo-ptt.exe", "(Windows GUI)"), ("tavilo-ptt-send.exe", "(Windows CUI)"))
SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
PACKAGED = {"tavilo-ptt.exe", "tavilo-ptt-send.exe", "README.txt", "LICENSE.txt"}


def resources_wanted(name):
    """(the probe's key, its value, what it stands for) for one executable's resources."""
    return [
        ("manifest", "1", "manifest"),
        ("common_controls_6", "1", "common controls 6 in the manifest"),
        ("dpi_aware", "1", "DPI awareness in the manifest"),
        ("icon_images", "16x16,32x32,48x48", "icon images"),
        ("version.ProductName", "TAVILO Kenwood PTT", "version resource"),
        ("version.OriginalFilename", name, "version resource file name"),
        ("version.ProductVersion", project.version(), "version resource: the project's version"),
        ("version.FileVersion", project.version(), "version resource: the file's version"),
        ("version.CompanyName", project.publisher(), "version resource: the publisher"),
        ("version.LegalCopyright", project.copyright_line(), "version resource: the licence's copyright line"),
    ]


def markdown_sections(path):
    """(level, title, lines of its text) for each heading of a Markdown file (indented code starts with
    spaces, so a '#' in it is no heading)."""
    sections = []
    with open(path) as f:
        for line in f.read().splitlines():
            heading = re.match(r"(#+) (.*)", line)
            if heading:
                sections.append((len(heading.group(1)), heading.group(2), []))
            elif sections:
                sections[-1][2].append(line)
    return sections


def code_lines(body):
    """The lines of a section's code blocks: indented four spaces, the first after a blank line."""
    code, in_block, previous_blank = [], False, True
    for line in body:
        if not line.strip():
            previous_blank = True
            continue
        in_block = line.startswith("    ") and (previous_blank or in_block)
        previous_blank = False
        if in_block:
            code.append(line)
    return code


class Executables(BehaviourTest):
    def test_executables_need_only_system_dlls_and_carry_manifest_icons_and_version(self):
        wine = self.driver.wine
        for name, subsystem in EXECUTABLES:
            with self.subTest(executable=name):
                dump = subprocess.run([OBJDUMP, "-p", wine.exe(name)], check=True, capture_output=True,
                                      text=True, timeout=60).stdout
                dlls = {line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line}
                self.assertTrue(dlls, f"{name} names no DLL at all")
                self.assertLessEqual(dlls, SYSTEM_DLLS, f"{name} needs DLLs beyond the system's")
                self.assertTrue(any(line.startswith("Subsystem") and subsystem in line for line in dump.splitlines()),
                                f"{name} is not a {subsystem} program")
                found = wine.probe("resources", wine.exe(name))
                for key, value, what in resources_wanted(name):
                    self.assertEqual(found.get(key), value, f"{name}: {what}")


class Package(BehaviourTest):
    def make_zip(self):
        """Runs cpack's ZIP generator on the build; {file name inside the zip's one folder: its bytes}."""
        out = os.path.join(self.driver.folder, "package")
        subprocess.run(["cpack", "-G", "ZIP", "-B", out, "--config",
                        os.path.join(self.driver.build_dir, "CPackConfig.cmake")],
                       check=True, capture_output=True, timeout=120)
        zips = [f for f in os.listdir(out) if f.endswith(".zip")]
        self.assertEqual(len(zips), 1, "zip files made")
        with zipfile.ZipFile(os.path.join(out, zips[0])) as z:
            names = {n.split("/", 1)[1] for n in z.namelist() if "/" in n and not n.endswith("/")}
            self.assertEqual(names, PACKAGED, "files in the zip")
            top = zips[0][:-len(".zip")]
            return {name: z.read(f"{top}/{name}") for name in names}

    def test_zip_holds_the_executables_and_readme_and_licence_as_windows_text(self):
        files = self.make_zip()
        for exe in ("tavilo-ptt.exe", "tavilo-ptt-send.exe"):
            with open(self.driver.wine.exe(exe), "rb") as f:
                # assertTrue: a difference of two executables says nothing readable.
                self.assertTrue(files[exe] == f.read(), f"the zip holds the built {exe}")
        readme, licence = files["README.txt"], files["LICENSE.txt"]
        for name, data in (("README.txt", readme), ("LICENSE.txt", licence)):
            self.assertTrue(data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r"),
                            f"{name} has CRLF line ends, and only those")
        with open(os.path.join(SOURCE_DIR, "LICENSE"), "rb") as f:
            self.assertEqual(licence, f.read().replace(b"\n", b"\r\n"), "LICENSE.txt is the licence")
        self.assertIn(project.copyright_line().encode() + b"\r\n", licence, "the licence's copyright line")
        self.assertReadmeIsTheUsersGuide(readme.decode("utf-8-sig"))

    def assertReadmeIsTheUsersGuide(self, text):
        """README.txt is docs/windows.md as plain text: no Markdown markers, every section there with its
        title underlined, list items still list items, every line within 78 columns (but a single word too
        long to break), and every command of a code block on a line of its own, indented as written."""
        lines = text.split("\r\n")
        marked = [line for line in lines if line.startswith("#") or "`" in line or "**" in line]
        self.assertEqual(marked, [], "README.txt lines with Markdown markers")
        for needed in ("Windows", "COM1", "tavilo-ptt-send.exe", "Safety"):
            self.assertIn(needed, text, f"README.txt says {needed!r}")
        long_lines = [line for line in lines if len(line) > 78 and len(line.split()) > 1]
        self.assertEqual(long_lines, [], "README.txt lines wider than 78 columns")
        sections = markdown_sections(os.path.join(SOURCE_DIR, "docs", "windows.md"))
        for level, title, body in sections:
            with self.subTest(section=title):
                underline = ("=" if level == 1 else "-") * len(title)
                self.assertIn(f"\r\n{title}\r\n{underline}\r\n", "\r\n" + text,
                              f"README.txt has the title {title!r}, underlined")
                for command in code_lines(body):
                    self.assertIn(command, lines, "a command of a code block on its own line, indented")
        self.assertTrue(any(line.startswith("    tavilo-ptt-send.exe ") for line in lines),
                        "README.txt shows the sender's commands on lines of their own")
        items = [line for _, title, body in sections for line in body if line.startswith("- ")]
        self.assertTrue(items, "docs/windows.md has list items")
        self.assertEqual(sum(line.startswith("- ") for line in lines), len(items), "list items in README.txt")
