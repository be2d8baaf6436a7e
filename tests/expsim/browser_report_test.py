#!/usr/bin/env python3
"""expsim report in a real browser: headless Chromium (Debian's chromium) loads the report of each
example and its DOM holds every step and every experience's drawing, and a screenshot of the
onboarding report is not blank. The report of a context clash says on its first screen why the
second tour never completed, lists its expectations with the failed one first, and marks the
completion in the timeline; JSON wraps only between tokens, and runs of log lines are folded.
Skipped, with one line that says why, where Chromium is missing.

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


VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Node:
    def __init__(self, tag, attributes, parent):
        self.tag, self.attributes, self.parent, self.children = tag, attributes, parent, []

    def classes(self):
        return (self.attributes.get("class") or "").split()

    def text(self):
        return "".join(child if isinstance(child, str) else child.text() for child in self.children)

    def find_all(self, predicate):
        found = []
        for child in self.children:
            if isinstance(child, Node):
                if predicate(child):
                    found.append(child)
                found.extend(child.find_all(predicate))
        return found


class DomTree(html.parser.HTMLParser):
    """The whole DOM as the browser gives it back, as a tree of Nodes."""

    def __init__(self, text):
        super().__init__()
        self.root = Node("#document", {}, None)
        self.current = self.root
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        node = Node(tag, dict(attrs), self.current)
        self.current.children.append(node)
        if tag not in VOID:
            self.current = node

    def handle_endtag(self, tag):
        node = self.current
        while node is not self.root and node.tag != tag:
            node = node.parent
        if node is not self.root:
            self.current = node.parent

    def handle_data(self, data):
        self.current.children.append(data)


# Appended to a copy of a report: measures the page as laid out and leaves the figures on <html>.
MEASURE = """<script>
(function () {
  var root = document.documentElement;
  var summary = document.querySelector('#outcome li.never-completed');
  root.setAttribute('data-viewport', String(window.innerHeight));
  root.setAttribute('data-summary-bottom', summary ? String(summary.getBoundingClientRect().bottom) : '-1');
  // A word: a run of characters other than blanks in one text node (the <wbr> after each "," and
  // ":" ends a text node). A word laid out on two lines was broken inside it.
  var word = /[^ \\n\\t]+/g;
  var words = 0, broken = [];
  var blocks = document.querySelectorAll('.json');
  for (var i = 0; i < blocks.length; ++i) {
    var walker = document.createTreeWalker(blocks[i], NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
      var match;
      word.lastIndex = 0;
      while ((match = word.exec(node.data)) !== null) {
        var range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        ++words;
        if (range.getClientRects().length > 1) broken.push(match[0]);
      }
    }
  }
  root.setAttribute('data-json-words', String(words));
  root.setAttribute('data-broken-tokens', broken.slice(0, 5).join(' | '));
})();
</script>"""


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


def check_clash(chromium, expsim, source, work, check):
    """The clash of a second tour with the onboarding tour, as its author first sees it."""
    scenario = source / "tests/expsim/data/clash/scenario.json"
    page = work / "clash.html"
    written = subprocess.run([expsim, "report", str(scenario), "-o", str(page)], capture_output=True, text=True,
                             check=False)
    check(written.returncode == 0, f"clash: expsim report failed: {written.stderr.strip()}")
    if written.returncode != 0:
        return
    measured = work / "clash-measured.html"
    measured.write_text(page.read_text(encoding="utf-8").replace("</body>", MEASURE + "</body>"), encoding="utf-8")
    # A narrow window, so that long JSON has to wrap; the first screen is 800 pixels high.
    loaded = run_chromium(chromium, ["--window-size=720,800", "--dump-dom", measured.as_uri()], work)
    check(loaded.returncode == 0 and "</html>" in loaded.stdout, f"clash: no DOM: {loaded.stderr.strip()[-400:]}")
    dom = DomTree(loaded.stdout).root
    html_node = dom.find_all(lambda node: node.tag == "html")[0]

    summaries = dom.find_all(lambda node: "outcome" in node.classes() and node.tag == "li")
    never = [node for node in summaries if node.attributes.get("data-smid") == "tour-layers"]
    check(len(never) == 1 and "never-completed" in never[0].classes(), "clash: no summary line for tour-layers")
    if never:
        check('tour-layers never completed: at step 7 its last context "share-dialog" was taken by onboarding-tour, '
              "which ended first" in " ".join(never[0].text().split()), f"clash: the summary says {never[0].text()!r}")
    bottom, viewport = float(html_node.attributes.get("data-summary-bottom", "-1")), float(
        html_node.attributes.get("data-viewport", "0"))
    check(0 < bottom <= viewport, f"clash: the summary ends at {bottom}px, below the first screen of {viewport}px")

    sections = [node.attributes.get("id") for node in dom.find_all(lambda node: node.tag == "section")]
    check(sections[:1] == ["outcome"], f"clash: the page opens with {sections[:1]}")
    outcome = dom.find_all(lambda node: node.attributes.get("id") == "outcome")[0]
    listed = outcome.find_all(lambda node: "expectation" in node.classes())
    states = [("failed" in node.classes(), node.attributes.get("data-step")) for node in listed]
    check(states == [(True, "7"), (False, "2"), (False, "5")], f"clash: expectations in the summary {states}")
    if listed:
        check("why: tour-layers: its last context" in listed[0].text(), "clash: the failed expectation has no why")

    step = dom.find_all(lambda node: node.attributes.get("id") == "step-7")
    check(step and "completion" in step[0].classes(), "clash: step 7 is not marked as a completion")
    if step:
        badges = step[0].find_all(lambda node: "completed" in node.classes() and node.tag == "span")
        check([badge.attributes.get("data-smid") for badge in badges] == ["onboarding-tour"],
              "clash: the completion badge of step 7")
        verdicts = {node.parent.attributes.get("data-smid"): node.text()
                    for node in step[0].find_all(lambda node: "verdict" in node.classes())}
        check(verdicts.get("onboarding-tour") == "\u2713 completed", f"clash: step 7 verdicts {verdicts}")
        check(verdicts.get("tour-layers", "").startswith('\u2717 its last context "share-dialog" was taken'),
              f"clash: step 7 verdicts {verdicts}")

    words = int(html_node.attributes.get("data-json-words", "0"))
    check(words > 100, f"clash: only {words} words of JSON measured")
    broken = html_node.attributes.get("data-broken-tokens", "?")
    check(broken == "", f"clash: JSON broken inside a word: {broken}")
    drawings = dom.find_all(lambda node: node.tag == "svg" and node.attributes.get("data-smid") == "tour-layers")
    check(drawings and "layer-added \u2192 lock-tip" in drawings[0].text(), "clash: the drawing lacks its event")


def check_folded_logs(work, chromium, check):
    """The restart of the onboarding tour: its run of log lines is one closed line that holds them all."""
    loaded = run_chromium(chromium, ["--dump-dom", (work / "onboarding.html").as_uri()], work)
    dom = DomTree(loaded.stdout).root
    restart = dom.find_all(lambda node: node.attributes.get("id") == "step-9")
    folds = restart[0].find_all(lambda node: node.tag == "details") if restart else []
    check(len(folds) >= 1, "onboarding: the restart's log lines are not folded")
    for fold in folds:
        summary = fold.find_all(lambda node: node.tag == "summary")[0].text()
        lines = fold.find_all(lambda node: node.tag == "li")
        check("open" not in fold.attributes, "onboarding: a fold is open from the start")
        check(summary.startswith(f"{len(lines)} log lines: "), f"onboarding: the fold {summary!r} holds {len(lines)}")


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

    check_clash(chromium, expsim, source, work, check)
    check_folded_logs(work, chromium, check)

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
