#!/usr/bin/env python3
"""Fails on a dead link in the documentation: every link of every Markdown file of the source tree
(tools/docs/markdown_files.py says which) to a file or folder of the tree must name one that exists,
and a link to a heading (#anchor) one that the target Markdown file has, as the repository host
makes anchors of headings. Links to web sites are not followed (this check runs offline); links
inside code are not links.

Usage: check_links.py SOURCE_DIR [FILE...]   (FILE: only these, relative to SOURCE_DIR)"""
import pathlib
import re
import sys
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import markdown_files  # noqa: E402

INLINE_LINK = re.compile(r"!?\[(?P<text>(?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*(?P<target><[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[(?P<label>[^\]]+)\]:\s*(?P<target>\S+)")
HTML_TARGET = re.compile(r"""<a\s[^>]*\bhref\s*=\s*["'](?P<target>[^"']*)["']""", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"""<a\s[^>]*\b(?:id|name)\s*=\s*["'](?P<anchor>[^"']+)["']""", re.IGNORECASE)
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(?P<text>.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(?P<code>.+?)\1")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def heading_anchor(text):
    """The anchor the repository host gives a heading: its text as rendered (code spans, links and
    emphasis reduced to their words), lowercased, without punctuation, spaces turned to hyphens."""
    text = CODE_SPAN.sub(lambda match: match.group("code"), text)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    text = re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text)
    text = text.lower()
    return "".join(character for character in text if character.isalnum() or character in " -_").replace(" ", "-")


def without_code_spans(line):
    return CODE_SPAN.sub(lambda match: " " * len(match.group(0)), line)


class Page:
    """What a Markdown file offers to links: its anchors."""

    def __init__(self, text):
        blocks, self.prose = markdown_files.parse(text)
        self.anchors = set()
        seen = {}
        for _, line in self.prose:
            heading = HEADING.match(line.rstrip("\n"))
            if heading:
                anchor = heading_anchor(heading.group("text"))
                count = seen.get(anchor, 0)
                seen[anchor] = count + 1
                self.anchors.add(anchor if count == 0 else f"{anchor}-{count}")
            for match in HTML_ANCHOR.finditer(line):
                self.anchors.add(match.group("anchor"))

    def links(self):
        """(line number, target) of every link outside code."""
        for number, line in self.prose:
            visible = without_code_spans(line)
            for match in INLINE_LINK.finditer(visible):
                yield number, match.group("target").strip("<>")
            definition = REFERENCE_DEFINITION.match(visible)
            if definition:
                yield number, definition.group("target").strip("<>")
            for match in HTML_TARGET.finditer(visible):
                yield number, match.group("target")


def check(source, files):
    source = pathlib.Path(source).resolve()
    pages = {}

    def page(path):
        if path not in pages:
            pages[path] = Page(path.read_text(encoding="utf-8"))
        return pages[path]

    problems, count = [], 0
    for relative in files:
        path = source / relative
        for number, target in page(path).links():
            if not target or EXTERNAL.match(target):
                continue
            count += 1
            where = f"{relative}:{number}"
            location, _, fragment = target.partition("#")
            location = urllib.parse.unquote(location)
            fragment = urllib.parse.unquote(fragment)
            destination = (path.parent / location).resolve() if location else path
            if location and not destination.exists():
                problems.append(f"{where}: {target}: no such file or folder")
                continue
            try:
                destination.relative_to(source)
            except ValueError:
                problems.append(f"{where}: {target}: outside the source tree")
                continue
            if fragment and destination.suffix == ".md" and fragment not in page(destination).anchors:
                problems.append(f"{where}: {target}: {destination.relative_to(source)} has no heading "
                                f"with the anchor #{fragment}")
    return problems, count


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    source = pathlib.Path(sys.argv[1])
    files = [pathlib.Path(name) for name in sys.argv[2:]] or markdown_files.documentation_files(source)
    problems, count = check(source, files)
    for problem in problems:
        print(problem)
    print(f"{count} links in {len(files)} Markdown files checked, {len(problems)} dead")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
