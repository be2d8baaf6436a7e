#!/usr/bin/env python3
"""expsim report in a real browser: headless Chromium (Debian's chromium) loads the report of each
example and its DOM holds every step and every experience's drawing, and a screenshot of the
onboarding report is not blank. Skipped, with one line that says why, where Chromium is missing.

Usage: browser_report_test.py EXPSIM SOURCE_DIR WORK_DIR"""
import html.parser
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIPPED = 77
EXAMPLES = ["onboarding", "session-tip", "promotion"]


def chromium_command():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


def run_chromium(chromium, arguments, work):
    """Runs headless Chromium on a new, empty profile; this machine's network is closed, so
    everything that would reach out is switched off."""
    with tempfile.TemporaryDirectory(dir=work) as profile:
        command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        return subprocess.run(command + arguments, capture_output=True, text=True, timeout=180, check=False)


class ReportDom(html.parser.HTMLParser):
    """The steps and drawings of a report's DOM as the browser gives it back."""

    def __init__(self):
        super().__init__()
        self.steps = []
        self.experiences = {}  # data-smid -> number of states drawn
        self.figure = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        classes = (attributes.get("class") or "").split()
        if tag == "article" and "step" in classes:
            self.steps.append(int(attributes["data-step"]))
        elif tag == "figure" and "experience" in classes:
            self.figure = attributes["data-smid"]
            self.experiences[self.figure] = -1
        elif tag == "svg" and self.figure is not None:
            self.experiences[self.figure] = 0
        elif tag == "g" and "state" in classes and self.figure is not None:
            self.experiences[self.figure] += 1

    def handle_endtag(self, tag):
        if tag == "figure":
            self.figure = None


def expected_experiences(scenario_path):
    """SMID -> the number of boxes of its drawing (its contexts and the end; 0 without any)."""
    scenario = json.loads(scenario_path.read_text(encoding="utf-8"))
    experiences = {}
    for step in scenario["steps"]:
        if step["do"] != "response":
            continue
        if "file" in step:
            response = json.loads((scenario_path.parent / step["file"]).read_text(encoding="utf-8"))
        else:
            response = step.get("inline", {})
        contexts = [c for c in response.get("AGE", []) if isinstance(c, str)]
        experiences[response["SM_ID"]] = len(contexts) + 1 if contexts else 0
    return experiences, len(scenario["steps"])


def png_pixels(path):
    """The distinct colours of an 8-bit RGB or RGBA PNG and the share of pixels that are not white."""
    data = pathlib.Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    offset, chunks, header = 8, [], None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        offset += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        raise ValueError("unexpected PNG layout")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    previous = bytearray(stride)
    colours, coloured = set(), 0
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
                nearest = left if distances[0] <= distances[1] and distances[0] <= distances[2] else (
                    up if distances[1] <= distances[2] else corner)
                line[i] = (line[i] + nearest) & 0xFF
        for i in range(0, stride, channels):
            pixel = bytes(line[i:i + 3])
            colours.add(pixel)
            coloured += pixel != b"\xff\xff\xff"
        previous = line
    return len(colours), coloured / (width * height)


def main():
    expsim, source, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    chromium = chromium_command()
    if chromium is None:
        print("SKIP: Chromium is not installed (scripts/install-deps.sh installs Debian's chromium)")
        return SKIPPED
    work.mkdir(parents=True, exist_ok=True)
    failures, checks = [], 0

    def check(condition, message):
        nonlocal checks
        checks += 1
        if not condition:
            failures.append(message)

    for example in EXAMPLES:
        scenario = source / "examples" / example / "scenario.json"
        page = work / (example + ".html")
        written = subprocess.run([expsim, "report", str(scenario), "-o", str(page)], capture_output=True, text=True,
                                 check=False)
        check(written.returncode == 0, f"{example}: expsim report failed: {written.stderr.strip()}")
        if written.returncode != 0:
            continue
        loaded = run_chromium(chromium, ["--dump-dom", page.as_uri()], work)
        check(loaded.returncode == 0 and "</html>" in loaded.stdout,
              f"{example}: Chromium did not give the DOM back: {loaded.stderr.strip()[-400:]}")
        dom = ReportDom()
        dom.feed(loaded.stdout)
        experiences, steps = expected_experiences(scenario)
        check(dom.steps == list(range(steps + 1)), f"{example}: steps in the DOM {dom.steps}, expected 0 to {steps}")
        check(dom.experiences == experiences,
              f"{example}: drawings in the DOM {dom.experiences}, expected {experiences}")

    shot = work / "onboarding.png"
    if shot.exists():
        shot.unlink()
    taken = run_chromium(chromium, ["--hide-scrollbars", "--window-size=1280,1400", "--screenshot=" + str(shot),
                                    (work / "onboarding.html").as_uri()], work)
    check(taken.returncode == 0 and shot.exists(), f"no screenshot: {taken.stderr.strip()[-400:]}")
    if shot.exists():
        colours, share = png_pixels(shot)
        # A blank page is one colour; the report has text, outlines and a highlighted state.
        check(colours > 16 and share > 0.02,
              f"the screenshot looks blank: {colours} colours, {share:.1%} of it not white")

    for failure in failures:
        print("FAIL " + failure)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
