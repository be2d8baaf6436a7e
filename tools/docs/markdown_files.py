"""What the documentation tools share: which Markdown files make up the documentation, and how to
walk one of them line by line knowing which lines are inside a fenced code block."""
import os
import pathlib
import re

# Folders that hold no documentation of this project's: build output and installed packages
# wherever they are, and the third-party test corpus with its own README.
SKIPPED_NAMES = {".git", "build", "node_modules"}
SKIPPED_PATHS = {pathlib.Path("tests/data")}

FENCE = re.compile(r"^(?P<indent> {0,3})(?P<fence>`{3,}|~{3,})(?P<info>.*)$")


def documentation_files(source):
    """Every Markdown file of the source tree (README.md, CHANGELOG.md, docs/*.md, the bindings' and
    examples' READMEs, and any page added later), sorted, as paths relative to source."""
    source = pathlib.Path(source)
    found = []
    for folder, subfolders, files in os.walk(source):
        here = pathlib.Path(folder)
        subfolders[:] = sorted(name for name in subfolders
                               if name not in SKIPPED_NAMES and (here / name).relative_to(source) not in SKIPPED_PATHS)
        found.extend((here / name).relative_to(source) for name in files if name.endswith(".md"))
    return sorted(found)


class Block:
    """One fenced code block: its info string, its lines, and the line numbers (from 1) of the
    opening fence and of the HTML comment just before it, if any."""

    def __init__(self, info, line, comment):
        self.info = info.strip()
        self.language = self.info.split()[0] if self.info else ""
        self.line = line
        self.comment = comment
        self.lines = []

    @property
    def text(self):
        return "".join(self.lines)


def parse(text):
    """Splits Markdown text into its fenced code blocks and the lines outside them: returns
    (blocks, prose) where prose is a list of (line number, line) outside every fence."""
    blocks, prose = [], []
    block, closing = None, None
    last_comment = None  # (line number, comment text) of the last non-blank prose line, when a comment
    for number, line in enumerate(text.splitlines(keepends=True), start=1):
        if block is not None:
            stripped = line.strip()
            if stripped.startswith(closing[0]) and set(stripped) == {closing[0]} and len(stripped) >= len(closing):
                blocks.append(block)
                block = None
            else:
                block.lines.append(line)
            continue
        fence = FENCE.match(line.rstrip("\n"))
        if fence:
            block = Block(fence.group("info"), number, last_comment)
            closing = fence.group("fence")
            last_comment = None
            continue
        prose.append((number, line))
        stripped = line.strip()
        if stripped.startswith("<!--") and stripped.endswith("-->"):
            last_comment = (number, stripped[4:-3].strip())
        elif stripped:
            last_comment = None
    if block is not None:
        blocks.append(block)  # an unclosed fence runs to the end of the file, as Markdown has it
    return blocks, prose
