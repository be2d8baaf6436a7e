#!/usr/bin/env python3
"""schemas/describe-experience.schema.json against the library's real output: expsim replays
tests/expsim/data/describe-states.json, whose experiences pass through every state a description
tells apart, and prints every description the library gives (after each step, and the ones the
scenario asks for); each must validate, and between them they must show every state.

Usage: describe_schema_test.py EXPSIM SOURCE_DIR WORK_DIR"""
import json
import pathlib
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
    failures, descriptions = [], []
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
