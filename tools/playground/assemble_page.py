#!/usr/bin/env python3
"""Puts the playground page together in one folder that works served from anywhere or opened from
disk: the page's own files, the module's loader, the module's bytes as a script (a page opened
from disk may load scripts but not fetch files), and the examples, both as a script for the
editor and as files for index.html?scenario=examples/NAME/scenario.json.

Usage: assemble_page.py --page DIR --module playground-module.js --examples DIR --output DIR"""
import argparse
import base64
import json
import pathlib
import shutil


def named_files(scenario):
    """The files a scenario's steps name, relative to its folder, in the order they come."""
    names = []
    for step in scenario.get("steps", []):
        name = step.get("file") if isinstance(step, dict) else None
        if isinstance(name, str) and name not in names:
            names.append(name)
    return names


def examples(folder):
    found = []
    for scenario_file in sorted(folder.glob("*/scenario.json")):
        text = scenario_file.read_text(encoding="utf-8")
        scenario = json.loads(text)
        files = {name: (scenario_file.parent / name).read_text(encoding="utf-8") for name in named_files(scenario)}
        found.append({"name": scenario_file.parent.name,
                      "path": "examples/" + scenario_file.parent.name + "/scenario.json",
                      "scenario": text, "files": files})
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", type=pathlib.Path, required=True)
    parser.add_argument("--module", type=pathlib.Path, required=True)
    parser.add_argument("--examples", type=pathlib.Path, required=True)
    parser.add_argument("--output", type=pathlib.Path, required=True)
    arguments = parser.parse_args()
    out = arguments.output
    out.mkdir(parents=True, exist_ok=True)

    wasm = arguments.module.with_suffix(".wasm")
    shutil.copyfile(arguments.module, out / "playground-module.js")
    shutil.copyfile(wasm, out / "playground-module.wasm")
    (out / "playground-module-wasm.js").write_text(
        "// The playground module's bytes (playground-module.wasm), for a page opened from disk.\n"
        "globalThis.playgroundModuleBytes = \"" + base64.b64encode(wasm.read_bytes()).decode("ascii") + "\";\n",
        encoding="ascii")

    found = examples(arguments.examples)
    (out / "examples.js").write_text(
        "// The examples the editor loads: each scenario with the files it names.\n"
        "globalThis.playgroundExamples = " + json.dumps(found, indent=1, ensure_ascii=False) + ";\n",
        encoding="utf-8")
    shutil.rmtree(out / "examples", ignore_errors=True)
    for example in found:
        source = arguments.examples / example["name"]
        target = out / "examples" / example["name"]
        target.mkdir(parents=True)
        for name in ["scenario.json", "expected-transcript.txt"] + list(example["files"]):
            if (source / name).exists():
                (target / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(source / name, target / name)

    # The page's own files last: index.html is what the build checks for.
    for page_file in sorted(arguments.page.iterdir()):
        if page_file.is_file():
            shutil.copyfile(page_file, out / page_file.name)


if __name__ == "__main__":
    main()
