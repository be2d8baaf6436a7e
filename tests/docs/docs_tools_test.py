#!/usr/bin/env python3
"""The documentation tools on a small tree of their own: the link checker reports exactly the dead
links (and not links in code, nor web links), and the example runner fails an example that fails,
an unmarked program and a bad marker, holds a command to its exit status and to the output shown
after it, and skips an example whose program is missing.

Usage: docs_tools_test.py SOURCE_DIR WORK_DIR"""
import pathlib
import shutil
import subprocess
import sys

PAGE = """# Guide

See [the other page](other.md), [its part](other.md#a-part-with-code), [here](#guide),
[the second](#setup-1), [a folder](sub/) and [the web](https://example.invalid/nothing).
Dead: [gone](missing.md) and [no heading](other.md#no-such-part) and [no anchor here](#nowhere).
Not links: `[code](missing-in-code.md)` and

```md
[fenced](missing-in-fence.md)
```

## Setup

## Setup

<!-- example: sh -->
```sh
exit 3
```

<!-- example: describe -->
```json
{}
```

<!-- example: describe -->
```json
{"smid": 1}
```

<!-- example: sh needs=no-such-program-here -->
```sh
no-such-program-here
```

<!-- example: sh expect=hello -->
```sh
echo hello
```

```c
int main(void) { return 0; }
```

<!-- example: cobol -->
```cobol
DISPLAY 'HELLO'.
```

<!-- example: sh status=2 output=next -->
```sh
echo one; echo two; exit 2
```

```text
one
two
```

<!-- example: sh output=next -->
```sh
echo one
```

```text
three
```
"""

OTHER = """# Other

## A part with `code`
"""


def run(*command):
    return subprocess.run([sys.executable, *map(str, command)], capture_output=True, text=True, check=False)


def main():
    source, work = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    tree = work / "tree"
    (tree / "sub").mkdir(parents=True)
    (tree / "schemas").mkdir()
    shutil.copy(source / "schemas/describe-experience.schema.json", tree / "schemas")
    (tree / "examples").mkdir()
    (tree / "README.md").write_text(PAGE, encoding="utf-8")
    (tree / "other.md").write_text(OTHER, encoding="utf-8")
    tools = source / "tools/docs"
    failures = []

    links = run(tools / "check_links.py", tree)
    dead = sorted(line.split(": ")[1] for line in links.stdout.splitlines() if line.startswith("README.md:"))
    if links.returncode != 1 or dead != ["#nowhere", "missing.md", "other.md#no-such-part"]:
        failures.append(f"check_links.py: exit {links.returncode}, reported {dead}:\n{links.stdout}")

    examples = run(tools / "run_examples.py", "--source", tree, "--work", work / "run", "--expsim", "/bin/true")
    lines = examples.stdout.splitlines()
    expected = [
        ("FAIL README.md:", "a complete c program without an example marker"),
        ("FAIL README.md:", "unknown example kind 'cobol'"),
        ("FAIL README.md:17 (sh)", "exited with 3"),
        ("ok   README.md:22 (describe)", ""),
        ("FAIL README.md:27 (describe)", "not a description"),
        ("Skipping docs_examples: README.md:32 (sh)", "no-such-program-here is not installed"),
        ("ok   README.md:37 (sh)", ""),
        ("ok   README.md:51 (sh)", ""),
        ("FAIL README.md:61 (sh)", "the output lacks the line 'three'"),
    ]
    for start, text in expected:
        if not any(line.startswith(start) and text in line for line in lines):
            failures.append(f"run_examples.py: no line {start!r} with {text!r}")
    if examples.returncode != 1:
        failures.append(f"run_examples.py: exit {examples.returncode}, not 1")

    for failure in failures:
        print(failure)
    if failures:
        print("--- check_links.py\n" + links.stdout + "--- run_examples.py\n" + examples.stdout + examples.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
