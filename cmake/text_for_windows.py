#!/usr/bin/env python3
"""Text files for the Windows zip: plain text with CRLF line ends, which every Windows editor shows as
lines. With --markdown the source is Markdown, and what a reader would see of it is kept: headings
become underlined titles, code spans read as quoted text, bold loses its markers, list items stay, links
read "text (url)", and running text is wrapped at 78 columns while code blocks stay as written. --leave-out TITLE drops the section under that heading, down to the next heading of the
same or a higher level.

Usage: text_for_windows.py [--markdown] [--leave-out TITLE]... SOURCE OUTPUT
"""
import argparse
import re
import sys
import textwrap

HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
UNDERLINES = {1: "=", 2: "-"}
LIST_ITEM = re.compile(r"^(\s*)(-|\d+\.)\s+(.*)$")
# Every editor shows a line of up to this many columns whole.
WIDTH = 78
ASCII_PUNCTUATION = re.escape("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~")


def inline(text):
    """One line of running text as plain text."""
    # Code spans first: what is inside them is shown as written, escapes and asterisks included.
    parts = re.split(r"(`+)(.+?)\1", text)
    out = []
    for i in range(0, len(parts), 3):
        out.append(plain(parts[i]))
        if i + 2 < len(parts):
            code = parts[i + 2]
            # "`` `x` ``": one space on each side only lets the span start or end with a backtick.
            if len(code) > 2 and code.startswith(" ") and code.endswith(" ") and code.strip():
                code = code[1:-1]
            # Quoted, so that a name or a command still stands apart from the words around it.
            out.append('"' + code + '"')
    # A span that stood in quotes of its own keeps just those.
    return re.sub(r'""([^"]+)""', r'"\1"', "".join(out))


def plain(text):
    text = re.sub(r"!\[([^\]]*)\]\(([^)\s]*)[^)]*\)", r"\1", text)  # an image is its description
    text = re.sub(r"\[([^\]]+)\]\(([^)\s]*)[^)]*\)", link, text)
    text = re.sub(r"<(https?://[^>\s]+)>", r"\1", text)
    text = re.sub(r"(\*\*|__)(?=\S)(.+?)(?<=\S)\1", r"\2", text)
    text = re.sub(r"(?<![\w*])\*(?=\S)([^*]+?)(?<=\S)\*(?![\w*])", r"\1", text)
    text = re.sub(r"(?<![\w_])_(?=\S)([^_]+?)(?<=\S)_(?![\w_])", r"\1", text)
    return re.sub(r"\\([" + ASCII_PUNCTUATION + "])", r"\1", text)


def link(match):
    text, url = match.group(1), match.group(2)
    # A place in the same page means nothing outside it; a link whose text is its address says it once.
    if not url or url.startswith("#") or url == text:
        return text
    return f"{text} ({url})"


def sections_left_out(lines, titles):
    kept, dropping_below, found = [], None, set()
    in_fence = False
    for line in lines:
        heading = None if in_fence else HEADING.match(line)
        if FENCE.match(line):
            in_fence = not in_fence
        if heading:
            level, title = len(heading.group(1)), heading.group(2)
            if dropping_below is not None and level <= dropping_below:
                dropping_below = None
            if dropping_below is None and title in titles:
                dropping_below = level
                found.add(title)
        if dropping_below is None:
            kept.append(line)
    missing = set(titles) - found
    if missing:
        sys.exit(f"text_for_windows.py: no section titled {', '.join(sorted(missing))}")
    return kept


def markdown_to_text(lines):
    """Markdown as a reader sees it, wrapped at WIDTH columns: each paragraph and list item is filled anew,
    under its bullet; code (fenced, or indented after a blank line) stays as written, indented."""
    out = []
    in_fence = False
    previous_blank = True
    in_code_block = False
    paragraph = None  # [first line's prefix, the others' prefix, its Markdown text]

    def flush():
        nonlocal paragraph
        if paragraph is not None:
            first, rest, text = paragraph
            out.extend(textwrap.wrap(inline(text), width=WIDTH, initial_indent=first, subsequent_indent=rest,
                                     break_long_words=False, break_on_hyphens=False))
            paragraph = None

    for line in lines:
        if FENCE.match(line):
            flush()
            in_fence = not in_fence
            continue
        if in_fence:
            out.append("    " + line)
            continue
        blank = not line.strip()
        # An indented block after a blank line is code and is shown as written; a list item's own
        # continuation lines are indented less.
        in_code_block = (line.startswith(("    ", "\t")) and (previous_blank or in_code_block)) or \
            (blank and in_code_block)
        previous_blank = blank
        if in_code_block or blank:
            flush()
            out.append(line.rstrip())
            continue
        heading = HEADING.match(line)
        if heading:
            flush()
            title = inline(heading.group(2))
            level = len(heading.group(1))
            out += [title, UNDERLINES.get(level, "~") * len(title)]
            continue
        line = re.sub(r"^(\s*)[*+](\s+)", r"\1-\2", line)  # every bullet the same
        quote = re.match(r"^(\s*)>\s?(.*)$", line)
        item = LIST_ITEM.match(line)
        if quote:  # a quotation, indented
            flush()
            paragraph = [quote.group(1) + "  ", quote.group(1) + "  ", quote.group(2).strip()]
        elif item:
            flush()
            bullet = item.group(1) + item.group(2) + " "
            paragraph = [bullet, " " * len(bullet), item.group(3).strip()]
        elif paragraph is not None:
            paragraph[2] += " " + line.strip()
        else:
            paragraph = ["", "", line.strip()]
    flush()
    # Leaving out a section can leave blank lines together, or at the end.
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(out)).strip("\n")
    return text.split("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("--leave-out", action="append", default=[], metavar="TITLE")
    parser.add_argument("source")
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.source, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if args.leave_out:
        lines = sections_left_out(lines, args.leave_out)
    if args.markdown:
        lines = markdown_to_text(lines)
    text = "".join(line + "\r\n" for line in lines)
    # Notepad before Windows 10 takes a file without a byte order mark for the local code page.
    encoding = "ascii" if text.isascii() else "utf-8-sig"
    with open(args.output, "w", encoding=encoding, newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
