#!/usr/bin/env python3
"""Builds and runs every example of the documentation, so that an example a reader copies works.

An example is a fenced code block of a Markdown file of the source tree (markdown_files.py says
which files) with a marker on the line just before its fence:

    <!-- example: KIND [expect=TEXT]... [creates=GLOB] [needs=PROGRAM]... [status=N] [output=next]
                  [folder=PATH] [same-as=PATH] -->

KIND says what the block is and how it is run, in a fresh working folder of its own (the current
folder of the program, which is where the hosts put their database):

    c          a C host: compiled as C99 with warnings as errors, linked with the library, run
    cpp        a host of the C++ class (ExperimentationSDK.h): compiled as C++17, linked, run
    portable   a host of the portable layer (experimentation.hpp): compiled as C++11, linked, run
    python     a Python host over bindings/python, run by the interpreter
    csharp     a C# host: compiled by mcs with bindings/dotnet/Experimentation.cs, run by mono
    node       a Node host: run by node, with require('experimentation') reaching bindings/node
    scenario   an expsim scenario: written into a copy of the folder named by folder= (relative to
               the source tree) and replayed with `expsim run`, or with `expsim test` when it
               holds expectations (which must then all be met)
    sh         command lines, run by sh -e from the top of a copy of the source tree, with expsim on
               PATH and at build/release/tools/expsim/expsim
    response   an experience response (JSON, or JSON with // comments): `expsim lint` must find no
               error in it; with same-as=PATH it must also be the JSON of that file of the source tree
    describe   DescribeExperience output: validated against schemas/describe-experience.schema.json
    fragment   not run: part of a program, shown on its own (the marker says it on purpose)

Every run must exit with 0, or with status=N; expect=TEXT (repeatable, TEXT without spaces) must
appear in what the program prints, output=next says that the next fenced block of the page is what
it prints (each of its lines must be there, in order), and creates=GLOB must match a file the
program left in its folder. needs=PROGRAM
skips the example, saying so, where PROGRAM is not installed. A complete program in a block without
a marker (a main function, a Python or Node script that loads the binding) is an error: mark it.

Usage: run_examples.py --source DIR --work DIR [--kinds KIND,...] [--check-marks]
           [--cc CC] [--cxx CXX] [--sanitize-flags FLAGS] [--library FILE] [--node-library FILE]
           [--python PYTHON] [--mcs MCS] [--mono MONO] [--node NODE] [--node-path DIR]
           [--expsim FILE] [--env NAME=VALUE]... [FILE...]
Exit status 0 when every example selected passed (or was skipped with its reason), 1 otherwise."""
import argparse
import fnmatch
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import markdown_files  # noqa: E402

KINDS = ("c", "cpp", "portable", "python", "csharp", "node", "scenario", "sh", "response", "describe",
         "fragment")
MARKER = re.compile(r"^example:\s*(?P<kind>\S+)(?P<options>.*)$")
TIMEOUT = 180

# What makes an unmarked block a complete program that has to be marked, by the language its fence
# names (in any of its usual spellings).
COMPLETE_PROGRAM = {
    "c": re.compile(r"\bint\s+main\s*\("),
    "cpp": re.compile(r"\bint\s+main\s*\("),
    "csharp": re.compile(r"\bstatic\s+(?:async\s+)?(?:void|int|Task)\s+Main\s*\("),
    "python": re.compile(r"^(?:import|from)\s+experimentation\b", re.MULTILINE),
    "js": re.compile(r"require\(\s*['\"]experimentation['\"]\s*\)|\bfrom\s+['\"]experimentation['\"]"),
}
LANGUAGE_NAMES = {"c++": "cpp", "cxx": "cpp", "cc": "cpp", "cs": "csharp", "c#": "csharp", "py": "python",
                  "python3": "python", "javascript": "js", "mjs": "js", "cjs": "js", "node": "js"}


class Skip(Exception):
    """The example cannot run on this machine; the message says why."""


class Failed(Exception):
    """The example did not do what it shows; the message says what happened."""


class Example:
    def __init__(self, path, block, kind, options, following):
        self.path = path
        self.block = block
        self.kind = kind
        self.status = int(next((value for name, value in options if name == "status"), "0"))
        self.output = following if any(name == "output" for name, _ in options) else None
        self.expect = [value for name, value in options if name == "expect"]
        self.creates = [value for name, value in options if name == "creates"]
        self.needs = [value for name, value in options if name == "needs"]
        self.folder = next((value for name, value in options if name == "folder"), None)
        self.same_as = next((value for name, value in options if name == "same-as"), None)

    @property
    def name(self):
        return f"{self.path}:{self.block.line} ({self.kind})"


def parse_marker(comment):
    match = MARKER.match(comment)
    if not match:
        return None
    options = []
    for word in match.group("options").split():
        name, equals, value = word.partition("=")
        if not equals or name not in ("expect", "creates", "needs", "folder", "same-as", "status", "output"):
            raise ValueError(f"unknown option {word!r}")
        if (name == "status" and not value.isdigit()) or (name == "output" and value != "next"):
            raise ValueError(f"unknown option {word!r}")
        options.append((name, value))
    return match.group("kind"), options


def collect(source, files):
    """The marked examples of the files, and the problems of the markers: an unknown kind or option,
    a complete program left unmarked."""
    examples, problems = [], []
    for relative in files:
        blocks, _ = markdown_files.parse((source / relative).read_text(encoding="utf-8"))
        for index, block in enumerate(blocks):
            marker = None
            if block.comment is not None:
                try:
                    marker = parse_marker(block.comment[1])
                except ValueError as error:
                    problems.append(f"{relative}:{block.comment[0]}: {error}")
                    continue
            if marker is None:
                language = block.language.lower()
                pattern = COMPLETE_PROGRAM.get(LANGUAGE_NAMES.get(language, language))
                if pattern and pattern.search(block.text):
                    problems.append(f"{relative}:{block.line}: a complete {block.language} program without an "
                                    f"example marker (<!-- example: KIND --> on the line before the fence)")
                continue
            kind, options = marker
            if kind not in KINDS:
                problems.append(f"{relative}:{block.comment[0]}: unknown example kind {kind!r}")
                continue
            following = blocks[index + 1] if index + 1 < len(blocks) else None
            example = Example(relative, block, kind, options, following)
            if kind == "scenario" and example.folder is None:
                problems.append(f"{relative}:{block.comment[0]}: a scenario needs folder=PATH")
                continue
            if any(name == "output" for name, _ in options) and following is None:
                problems.append(f"{relative}:{block.comment[0]}: output=next, but no block follows")
                continue
            examples.append(example)
    return examples, problems


def missing_lines(expected, output):
    """The first line of expected (ignoring trailing spaces and blank lines) that output lacks, in
    order; None when output holds them all."""
    lines = [line.rstrip() for line in output.splitlines()]
    position = 0
    for line in (line.rstrip() for line in expected):
        if not line:
            continue
        while position < len(lines) and lines[position] != line:
            position += 1
        if position == len(lines):
            return line
        position += 1
    return None


def without_line_comments(text):
    """JSON with // comments (a "jsonc" block) as plain JSON: each comment outside a string goes."""
    result, in_string, escaped, index = [], False, False, 0
    while index < len(text):
        character = text[index]
        if in_string:
            if escaped:
                escaped = False
            elif character == "\\":
                escaped = True
            elif character == '"':
                in_string = False
        elif character == '"':
            in_string = True
        elif text.startswith("//", index):
            while index < len(text) and text[index] != "\n":
                index += 1
            continue
        result.append(character)
        index += 1
    return "".join(result)


class Runner:
    def __init__(self, arguments):
        self.arguments = arguments
        self.source = pathlib.Path(arguments.source).resolve()
        self.work = pathlib.Path(arguments.work).resolve()
        self.environment = dict(os.environ)
        for setting in arguments.env:
            name, _, value = setting.partition("=")
            self.environment[name] = value
        self.counter = 0
        self.status = 0  # the exit status the example in progress must end with

    def folder(self, example):
        self.counter += 1
        folder = self.work / f"{self.counter:03d}-{example.kind}"
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        return folder

    def run(self, command, folder, environment=None, stdin=None):
        try:
            result = subprocess.run(command, cwd=folder, env=environment or self.environment, input=stdin,
                                    capture_output=True, text=True, timeout=TIMEOUT, check=False)
        except subprocess.TimeoutExpired:
            raise Failed(f"still running after {TIMEOUT} s: {shlex.join(map(str, command))}") from None
        except OSError as error:
            raise Failed(f"cannot run {shlex.join(map(str, command))}: {error}") from None
        if result.returncode != self.status:
            raise Failed(f"exited with {result.returncode}: {shlex.join(map(str, command))}\n"
                         f"--- stdout\n{result.stdout}--- stderr\n{result.stderr}")
        return result.stdout + result.stderr

    def tool(self, option, what):
        value = getattr(self.arguments, option)
        if not value:
            raise Skip(f"{what} is not installed")
        return value

    def library_folder(self):
        return str(pathlib.Path(self.tool("library", "the library")).parent)

    def native(self, example, folder, compiler_option, extension, standard):
        compiler = self.tool(compiler_option, f"a {example.kind} compiler")
        source_file = folder / f"example.{extension}"
        source_file.write_text(example.block.text, encoding="utf-8")
        flags = shlex.split(self.arguments.sanitize_flags or "")
        library = pathlib.Path(self.tool("library", "the library"))
        self.run([compiler, f"-std={standard}", "-Wall", "-Wextra", "-Werror", *flags,
                  f"-I{self.source / 'include'}", str(source_file), "-o", str(folder / "example"),
                  str(library), f"-Wl,-rpath,{library.parent}"], folder)
        return self.run([str(folder / "example")], folder)

    def run_c(self, example, folder):
        return self.native(example, folder, "cc", "c", "c99")

    def run_cpp(self, example, folder):
        return self.native(example, folder, "cxx", "cpp", "c++17")

    def run_portable(self, example, folder):
        return self.native(example, folder, "cxx", "cpp", "c++11")

    def run_python(self, example, folder):
        (folder / "example.py").write_text(example.block.text, encoding="utf-8")
        environment = dict(self.environment, PYTHONPATH=str(self.source / "bindings/python"),
                           PYTHONDONTWRITEBYTECODE="1", EXPERIMENTATION_LIBRARY=self.tool("library", "the library"))
        return self.run([self.tool("python", "Python"), "example.py"], folder, environment)

    def run_csharp(self, example, folder):
        mcs = self.tool("mcs", "Mono's C# compiler (Debian package mono-mcs)")
        mono = self.tool("mono", "Mono (Debian package mono-runtime)")
        (folder / "Example.cs").write_text(example.block.text, encoding="utf-8")
        self.run([mcs, "-nologo", "-warnaserror", "-out:example.exe", "Example.cs",
                  str(self.source / "bindings/dotnet/Experimentation.cs")], folder)
        environment = dict(self.environment, LD_LIBRARY_PATH=self.library_folder())
        return self.run([mono, "example.exe"], folder, environment)

    def run_node(self, example, folder):
        node = self.tool("node", "Node.js")
        if not self.arguments.node_path:
            raise Skip("koffi is not installed for the Node binding")
        modules = folder / "node_modules"
        modules.mkdir()
        (modules / "experimentation").symlink_to(self.source / "bindings/node", target_is_directory=True)
        (folder / "example.js").write_text(example.block.text, encoding="utf-8")
        library = self.arguments.node_library or self.tool("library", "the library")
        environment = dict(self.environment, NODE_PATH=self.arguments.node_path, EXPERIMENTATION_LIBRARY=library)
        for name in ("LD_PRELOAD", "ASAN_OPTIONS"):
            environment.pop(name, None)  # the Node binding loads the library built without sanitizers
        return self.run([node, "example.js"], folder, environment)

    def expsim_environment(self, folder):
        expsim = pathlib.Path(self.tool("expsim", "expsim")).resolve()
        tools = folder / "build/release/tools/expsim"
        tools.mkdir(parents=True)
        (tools / "expsim").symlink_to(expsim)
        return dict(self.environment, PATH=f"{tools}{os.pathsep}{self.environment.get('PATH', '')}")

    def run_scenario(self, example, folder):
        origin = self.source / example.folder
        if not origin.is_dir():
            raise Failed(f"folder={example.folder}: no such folder")
        copy = folder / example.folder
        shutil.copytree(origin, copy)
        (copy / "doc-scenario.json").write_text(example.block.text, encoding="utf-8")
        environment = self.expsim_environment(folder)
        if '"expect"' in example.block.text:
            return self.run(["expsim", "test", str(copy / "doc-scenario.json")], folder, environment)
        return self.run(["expsim", "run", "--no-color", "--db", str(folder / "db"), str(copy / "doc-scenario.json")],
                        folder, environment)

    def run_sh(self, example, folder):
        # A copy of the source tree of its own, so that what the commands write (a report beside its
        # scenario) leaves the source alone and no example sees another's files.
        shutil.copytree(self.source, folder, symlinks=True, dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns(".git", "build", "node_modules"))
        environment = self.expsim_environment(folder)
        return self.run(["sh", "-e", "-c", example.block.text], folder, environment)

    def run_response(self, example, folder):
        text = without_line_comments(example.block.text)
        try:
            response = json.loads(text)
        except ValueError as error:
            raise Failed(f"not JSON: {error}") from None
        if example.same_as:
            original = json.loads((self.source / example.same_as).read_text(encoding="utf-8"))
            if response != original:
                raise Failed(f"not the JSON of {example.same_as}")
        (folder / "response.json").write_text(text, encoding="utf-8")
        environment = self.expsim_environment(folder)
        try:
            return self.run(["expsim", "lint", "--no-color", "response.json"], folder, environment)
        except Failed as failure:
            if "exited with 1:" in str(failure):  # warnings only: the library takes it in
                return ""
            raise

    def run_describe(self, example, folder):
        try:
            import jsonschema
        except ImportError:
            raise Skip("python3-jsonschema is not installed") from None
        schema = json.loads((self.source / "schemas/describe-experience.schema.json").read_text(encoding="utf-8"))
        try:
            description = json.loads(example.block.text)
        except ValueError as error:
            raise Failed(f"not JSON: {error}") from None
        error = jsonschema.exceptions.best_match(jsonschema.Draft202012Validator(schema).iter_errors(description))
        if error is not None:
            raise Failed(f"not a description: {'/'.join(map(str, error.absolute_path)) or '(the whole)'}: "
                         f"{error.message}")
        return ""

    def check(self, example):
        for program in example.needs:
            if shutil.which(program, path=self.environment.get("PATH")) is None:
                raise Skip(f"{program} is not installed")
        folder = self.folder(example)
        self.status = example.status
        try:
            output = getattr(self, f"run_{example.kind}")(example, folder)
        finally:
            self.status = 0
        if example.output is not None:
            missing = missing_lines(example.output.lines, output)
            if missing is not None:
                raise Failed(f"the output lacks the line {missing!r} of the block at line {example.output.line}"
                             f":\n{output}")
        for text in example.expect:
            if text not in output:
                raise Failed(f"the output lacks {text!r}:\n{output}")
        for pattern in example.creates:
            if not any(fnmatch.fnmatch(path.name, pattern) for path in folder.rglob("*")):
                raise Failed(f"no file matching {pattern!r} was made in the example's folder")


def options():
    parser = argparse.ArgumentParser(description="Builds and runs the documentation's examples.")
    parser.add_argument("--source", required=True)
    parser.add_argument("--work")
    parser.add_argument("--kinds", default=",".join(KINDS))
    parser.add_argument("--check-marks", action="store_true",
                        help="only check the markers, and that no complete program is unmarked")
    for name in ("cc", "cxx", "sanitize-flags", "library", "node-library", "python", "mcs", "mono", "node",
                 "node-path", "expsim"):
        parser.add_argument(f"--{name}", default="")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("files", nargs="*")
    return parser.parse_args()


def main():
    arguments = options()
    source = pathlib.Path(arguments.source).resolve()
    files = [pathlib.Path(name) for name in arguments.files] or markdown_files.documentation_files(source)
    examples, problems = collect(source, files)
    for problem in problems:
        print(f"FAIL {problem}")
    if arguments.check_marks:
        print(f"{len(examples)} marked examples in {len(files)} Markdown files, {len(problems)} problems")
        return 1 if problems else 0
    if not arguments.work:
        print("--work is needed to run examples", file=sys.stderr)
        return 2
    kinds = set(arguments.kinds.split(","))
    runner = Runner(arguments)
    passed = failed = skipped = 0
    for example in examples:
        if example.kind not in kinds or example.kind == "fragment":
            continue
        try:
            runner.check(example)
        except Skip as reason:
            skipped += 1
            # The form scripts/report-skips.sh lists at the end of make test.
            print(f"Skipping docs_examples: {example.name}: {reason}")
            continue
        except Failed as failure:
            failed += 1
            print(f"FAIL {example.name}: {failure}")
            continue
        passed += 1
        print(f"ok   {example.name}")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or problems else 0


if __name__ == "__main__":
    sys.exit(main())
