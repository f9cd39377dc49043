#!/usr/bin/env python3
"""Every link of the project's Markdown pages leads somewhere: a relative link to a file of the tree, and
a "#place" to a heading of the page it names, as the repository's web view makes places of headings.
Links to the web are not followed (the tests talk to this machine only).

Usage: check_links.py SOURCE_DIR"""
import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def place_of(title):
    """The web view's name of a heading's place: lower case, punctuation but '-' and '_' dropped, spaces
    as '-'."""
    title = re.sub(r"[`*]", "", title).strip().lower()
    return re.sub(r"[^\w\- ]", "", title).replace(" ", "-")


def places(path):
    found, in_fence = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if FENCE.match(line):
                in_fence = not in_fence
            heading = None if in_fence else HEADING.match(line)
            if heading:
                found.add(place_of(heading.group(1)))
    return found


def links(path):
    in_fence = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                in_fence = not in_fence
            if in_fence or line.startswith("    "):
                continue
            for target in LINK.findall(line):
                yield number, target


def main():
    root = sys.argv[1]
    pages = [os.path.join(root, name) for name in ("README.md", "CHANGELOG.md")]
    pages += sorted(os.path.join(root, "docs", name) for name in os.listdir(os.path.join(root, "docs"))
                    if name.endswith(".md"))
    broken = []
    for page in pages:
        for number, target in links(page):
            if re.match(r"^[a-z]+:", target):
                continue
            file_part, _, place = target.partition("#")
            goal = os.path.normpath(os.path.join(os.path.dirname(page), file_part)) if file_part else page
            where = f"{os.path.relpath(page, root)}:{number}: {target}"
            if not os.path.exists(goal):
                broken.append(f"{where}: no such file")
            elif place and (not goal.endswith(".md") or place not in places(goal)):
                broken.append(f"{where}: no heading there makes the place #{place}")
    for line in broken:
        print(line, file=sys.stderr)
    print(f"{len(pages)} pages, {len(broken)} broken links")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
