"""What the program says about itself, read from where the build takes it: the version and home page from
the top CMakeLists.txt's project() line and its settings, the copyright line from LICENSE. The tests
compare what the programs and packages show with these, not with copies of their own."""
import os
import re

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CAPTION = "TAVILO Kenwood PTT"


def _cmake_lists():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        return f.read()


def version():
    return re.search(r"project\(\w+ VERSION ([\d.]+)", _cmake_lists()).group(1)


def homepage():
    return re.search(r'HOMEPAGE_URL "([^"]+)"', _cmake_lists()).group(1)


def _setting(name):
    return re.search(r'set\(' + name + r' "([^"]*)"\)', _cmake_lists()).group(1)


def licence():
    return _setting("TAVILO_LICENCE")


def publisher():
    return _setting("TAVILO_PUBLISHER")


def report_problems_at():
    return _setting("TAVILO_REPORT_PROBLEMS").replace("${PROJECT_HOMEPAGE_URL}", homepage())


def copyright_line():
    with open(os.path.join(SOURCE_DIR, "LICENSE")) as f:
        return next(line.rstrip("\n") for line in f if line.startswith("Copyright "))


def about_text():
    """The About box's text, line by line as the program shows it."""
    return "\n".join([CAPTION, "Version " + version(), copyright_line(), "Free software under the " + licence(),
                      "Report problems at " + report_problems_at()])
