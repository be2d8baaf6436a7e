#!/usr/bin/env python3
"""expsim test as CI reads it: the JUnit XML that --junit writes, parsed by Python's XML parser, and
the records of --json, held to the scenarios' own "expect" members and to each other.

Usage: junit_test.py EXPSIM SOURCE_DIR WORK_DIR"""
import json
import pathlib
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

MEMBERS = ["actions", "result", "logs", "commands"]


def expected_cases(scenario_path):
    """The test case names of a scenario: one per member of each step's "expect", in step order."""
    scenario = json.loads(scenario_path.read_text(encoding="utf-8"))
    return [member for step in scenario["steps"] for member in MEMBERS if member in step.get("expect", {})]


def main():
    expsim, source, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    work.mkdir(parents=True, exist_ok=True)
    clash = source / "tests/expsim/data/clash/scenario.json"
    onboarding = source / "examples/onboarding/scenario.json"
    scenarios = [str(clash), str(onboarding)]
    junit = work / "results.xml"
    failures, checks = [], 0

    def check(condition, message):
        nonlocal checks
        checks += 1
        if not condition:
            failures.append(message)

    text = subprocess.run([expsim, "test", "--junit", str(junit)] + scenarios, capture_output=True, text=True,
                          check=False)
    check(text.returncode == 1, f"expsim test exited {text.returncode}, not 1: {text.stderr.strip()}")
    check(text.stdout.startswith("FAIL " + str(clash) + "\n"), f"the clash does not fail first: {text.stdout!r}")
    check(f"PASS {onboarding}\n" in text.stdout, "the onboarding example does not pass")
    check(text.stdout.endswith("1 passed, 1 failed\n"), f"no summary line: {text.stdout[-200:]!r}")

    root = ElementTree.parse(junit).getroot()
    suites = root.findall("testsuite")
    check(root.tag == "testsuites", f"the root is <{root.tag}>")
    check([suite.get("name") for suite in suites] == scenarios, "one <testsuite> per scenario, named by its file")
    all_cases = root.findall("testsuite/testcase")
    check(root.get("tests") == str(len(all_cases)) and root.get("failures") == "1",
          f"testsuites counts {root.get('tests')}/{root.get('failures')} for {len(all_cases)} cases")
    for suite, scenario in zip(suites, scenarios):
        cases = suite.findall("testcase")
        names = [case.get("name").rsplit(": ", 1)[1] for case in cases]
        check(names == expected_cases(pathlib.Path(scenario)), f"{scenario}: test cases {names}")
        check(suite.get("tests") == str(len(cases)), f"{scenario}: tests={suite.get('tests')}")
        check(all(case.get("classname") == scenario for case in cases), f"{scenario}: a case of another class")
    failed = [case for case in all_cases if case.find("failure") is not None]
    check(len(failed) == 1, f"{len(failed)} failed cases, not 1")
    if failed:
        case, failure = failed[0], failed[0].find("failure")
        check(case.get("name") == 'step 7 context "share-dialog": actions', f"the failed case is {case.get('name')!r}")
        check(failure.get("message").startswith('actions: expected [{"text":"You know layers now!"'),
              f"failure message {failure.get('message')!r}")
        check('why: tour-layers: its last context "share-dialog" was taken by onboarding-tour, which ended first'
              in failure.text, f"the failure does not say why: {failure.text!r}")

    records = subprocess.run([expsim, "test", "--json"] + scenarios, capture_output=True, text=True, check=False)
    check(records.returncode == 1, f"expsim test --json exited {records.returncode}")
    lines = [json.loads(line) for line in records.stdout.splitlines()]
    expectations = [line for line in lines if line["type"] == "expectation"]
    check([(line["expect"], line["passed"]) for line in expectations] ==
          [(case.get("name").rsplit(": ", 1)[1], case.find("failure") is None) for case in all_cases],
          "the records and the JUnit cases disagree")
    check(lines[-1] == {"type": "summary", "passed": 1, "failed": 1}, f"last record {lines[-1]}")
    check([line["passed"] for line in lines if line["type"] == "scenario"] == [False, True], "scenario records")

    for failure in failures:
        print("FAIL " + failure)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
