#!/usr/bin/env python3
"""Every example of docs/expsim.md, run: each expsim command of a ```sh block is run (from a copy of
the examples and of tests/expsim/data; a pattern in an argument is expanded there, and what a pipe
hands on to another program is left to tools/docs/run_examples.py), and a ```text block right after
it is its output, byte for byte; an ```xml block is the JUnit file the command before it wrote; each
```json scenario runs and its expectations pass, and a ```json step does so after the onboarding
tour is taken in and has reached its last context. A block marked `<!-- example: fragment -->` is
not run, and a ```text block after prose is an excerpt, not an output.

Usage: docs_examples_test.py EXPSIM SOURCE_DIR WORK_DIR"""
import glob
import json
import pathlib
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools/docs"))
import markdown_files  # noqa: E402

# How a command line of the page names expsim: on the PATH, or where make demo builds it.
EXPSIM_NAMES = ("expsim", "build/release/tools/expsim/expsim")
# What a step of the documentation is replayed after.
TOUR = [{"do": "response", "file": "responses/onboarding-tour.json"},
        {"do": "context", "context": "home"}, {"do": "context", "context": "editor"}]


def main():
    expsim, source, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    tree = work / "tree"
    if tree.exists():
        shutil.rmtree(tree)
    shutil.copytree(source / "examples", tree / "examples")
    shutil.copytree(source / "tests/expsim/data", tree / "tests/expsim/data")
    page, _ = markdown_files.parse((source / "docs/expsim.md").read_text(encoding="utf-8"))
    blocks = [(block.language, block.text) for block in page if block.comment is None
              or block.comment[1].split()[:2] != ["example:", "fragment"]]
    failures, checks = [], 0

    def check(condition, message):
        nonlocal checks
        checks += 1
        if not condition:
            failures.append(message)

    def expsim_run(arguments):
        return subprocess.run([expsim] + arguments, cwd=tree, capture_output=True, text=True, check=False)

    def expanded(argument):
        return sorted(glob.glob(argument, root_dir=tree)) or [argument] if "*" in argument else [argument]

    last, junit, previous = None, None, None
    for index, (kind, text) in enumerate(blocks):
        if kind == "sh":
            last = None
            for line in text.splitlines():
                words = shlex.split(line, comments=True)
                if not words or words[0] not in EXPSIM_NAMES:
                    continue
                words = words[:words.index("|")] if "|" in words else words
                arguments = [name for argument in words[1:] for name in expanded(argument)]
                last = expsim_run(arguments)
                check(last.returncode in (0, 1), f"{line}: status {last.returncode}: {last.stderr.strip()}")
                junit = arguments[arguments.index("--junit") + 1] if "--junit" in arguments else None
        elif kind == "text" and previous == "sh":
            check(last is not None and last.stdout == text, f"block {index}: the output differs:\n{last.stdout if last else ''}")
        elif kind == "xml":
            written = (tree / junit).read_text(encoding="utf-8") if junit else ""
            check(written == text, f"block {index}: the JUnit file differs:\n{written}")
        elif kind == "json":
            value = json.loads(text)
            steps = value if "steps" in value else {"steps": TOUR + [value]} if "do" in value else None
            check(steps is not None, f"block {index}: neither a scenario nor a step")
            if steps is None:
                continue
            scenario = tree / "examples/onboarding" / f"docs-{index}.json"
            scenario.write_text(json.dumps(steps), encoding="utf-8")
            for command in ("run", "test"):
                result = expsim_run([command, str(scenario)])
                check(result.returncode == 0, f"block {index}: expsim {command}: status {result.returncode}: "
                                              f"{result.stdout[-600:]}{result.stderr.strip()}")
        check(kind in ("sh", "text", "xml", "json"), f"block {index}: a block of kind {kind!r} that nothing runs")
        previous = kind

    for failure in failures:
        print("FAIL " + failure)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
