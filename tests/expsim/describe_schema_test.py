#!/usr/bin/env python3
"""schemas/describe-experience.schema.json against the library's real output: expsim replays
tests/expsim/data/describe-states.json, whose experiences pass through every state a description
tells apart, and prints every description the library gives (after each step, and the ones the
scenario asks for); each must validate, and between them they must show every state. expsim itself
reads descriptions (its trace, outcomes, expectations' reasons and report): every member it reads
must be one the schema requires, so that what it relies on is what the library promises.

Usage: describe_schema_test.py EXPSIM SOURCE_DIR WORK_DIR"""
import json
import pathlib
import re
import shutil
import subprocess
import sys

import jsonschema

# The states the scenario must show, each as a test of one description.
STATES = {
    "valid": lambda d: d["verdict"] == {"valid": True, "failedRule": None},
    "completed": lambda d: d["counters"]["InSessionCount"] >= 1,
    "limit reached": lambda d: d["invalidation"]["limit"] == "PerSessionCount",
    "invalidated by the limit": lambda d: d["invalidation"]["active"] and d["invalidation"]["limit"] is not None,
    "invalidated in session": lambda d: d["invalidation"]["inSession"] and d["verdict"]["failedRule"] == "invalidated",
    "invalidated for good": lambda d: d["invalidation"]["forGood"],
    "expired": lambda d: d["expiry"]["passed"] and d["verdict"]["failedRule"] == "expired",
    "last context taken": lambda d: d["verdict"] == {"valid": True, "failedRule": "lastContextTaken"}
    and d["stateMachine"]["lastContextTakenBy"] == "d-first",
    "withdrawn": lambda d: d["withdrawn"],
    "refused": lambda d: not d["known"] and d["lastRefusal"] is not None,
    "never met": lambda d: not d["known"] and not d["hasRecord"],
    "from the store": lambda d: d["fromStore"],
    "without a state machine": lambda d: d["known"] and d["stateMachine"] is None,
}

# The sources of expsim that read descriptions, and how they name a member: a member read with a
# default, looked up, or tested for.
DESCRIPTION_READERS = ("tools/expsim/replay/machine_trace.cpp", "tools/expsim/replay/outcome.cpp",
                       "tools/expsim/report/scenario_report.cpp", "tools/expsim/check/expectations.cpp")
MEMBER_ACCESS = re.compile(r'(?:\.value\(|\.contains\(|\bone\()"(\w+)"')
MEMBER_OR_NULL = "MemberOrNull("
# What those sources read beside descriptions: the members of a response's "EventActionMap".
RESPONSE_MEMBERS = {"EventActionMap", "sm_init", "sm_end"}
# Members every reader uses; a scan that misses them no longer sees the reads.
CORE_READS = {"smid", "stateMachine", "verdict", "contexts", "InSessionCount"}


def required_members(schema):
    """Every member name that an object of a description requires, at any depth."""
    found = set()

    def walk(node):
        if isinstance(node, dict):
            found.update(node.get("required", []))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(schema["$defs"]["description"])
    return found


def member_reads(text):
    """The member names a source reads: the literal last argument of each MemberOrNull call (nested
    calls included), and the literal first argument of a value, contains or one call."""
    names = set(MEMBER_ACCESS.findall(text))
    start = text.find(MEMBER_OR_NULL)
    while start >= 0:
        depth, position, last_comma = 1, start + len(MEMBER_OR_NULL), None
        while depth and position < len(text):
            character = text[position]
            depth += {"(": 1, ")": -1}.get(character, 0)
            if character == "," and depth == 1:
                last_comma = position
            position += 1
        argument = re.fullmatch(r'\s*"(\w+)"\s*', text[last_comma + 1:position - 1]) if last_comma else None
        if argument:
            names.add(argument.group(1))
        start = text.find(MEMBER_OR_NULL, start + 1)
    return names


def unrequired_reads(source, schema):
    """The members expsim reads from descriptions that the schema does not require."""
    reads = set()
    for reader in DESCRIPTION_READERS:
        reads.update(member_reads((source / reader).read_text(encoding="utf-8")))
    failures = [f"the scan of expsim's readers no longer finds {name!r}" for name in sorted(CORE_READS - reads)]
    required = required_members(schema)
    failures += [f"expsim reads {name!r} from descriptions, which the schema does not require"
                 for name in sorted(reads - RESPONSE_MEMBERS - required)]
    return failures


def main():
    expsim, source, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    schema = json.loads((source / "schemas/describe-experience.schema.json").read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    # A fresh database, so that the first construction loads nothing.
    shutil.rmtree(work / "db", ignore_errors=True)
    work.mkdir(parents=True, exist_ok=True)
    run = subprocess.run([expsim, "run", "--json", "--describe", "--db", str(work / "db"),
                          str(source / "tests/expsim/data/describe-states.json")],
                         capture_output=True, text=True, check=False)
    if run.returncode != 0:
        print(f"expsim run exited with {run.returncode}:\n{run.stderr}")
        return 1
    outputs = [record["description"] for record in map(json.loads, run.stdout.splitlines())
               if record["type"] == "describe"]
    failures, descriptions = unrequired_reads(source, schema), []
    for output in outputs:
        document = json.loads(output)
        for error in validator.iter_errors(document):
            failures.append(f"{output[:120]}...: {'/'.join(map(str, error.absolute_path))}: {error.message}")
        descriptions.extend(document if isinstance(document, list) else [document])
    for state, shows in STATES.items():
        if not any(shows(description) for description in descriptions):
            failures.append(f"no description shows the state: {state}")
    # The schema is no blank cheque: a description with a field of the wrong kind is rejected.
    spoilt = dict(descriptions[0], verdict={"valid": False, "failedRule": None})
    if validator.is_valid(spoilt):
        failures.append("an invalid experience without a failed rule was accepted")
    for failure in failures:
        print(failure)
    print(f"{len(outputs)} outputs, {len(descriptions)} descriptions checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
