#!/usr/bin/env python3
"""The JSON Schemas under schemas/, checked with the jsonschema package (Debian's
python3-jsonschema): the examples validate, and every case of tests/expsim/data/lint-cases.json
is accepted or rejected as the case says, every lint error among the rejected.

Usage: schemas_test.py SOURCE_DIR"""
import copy
import json
import pathlib
import sys

import jsonschema


def load(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def validator(path):
    schema = load(path)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def edited(response, row):
    """The response with the row's one edit, addressed by a JSON pointer."""
    response = copy.deepcopy(response)
    *parents, last = [part.replace("~1", "/").replace("~0", "~") for part in row["pointer"].split("/")[1:]]
    target = response
    for part in parents:
        target = target[part]
    if row.get("remove"):
        del target[last]
    else:
        target[last] = row["value"]
    return response


BAD_SCENARIOS = [
    ("misspelt steps", {"step": []}),
    ("unknown step kind", {"steps": [{"do": "contxt", "context": "x"}]}),
    ("missing context", {"steps": [{"do": "context"}]}),
    ("two sources", {"steps": [{"do": "response", "text": "{}", "inline": {}}]}),
    ("no source", {"steps": [{"do": "response"}]}),
    ("download with half its fields", {"steps": [{"do": "download-complete", "href": "u"}]}),
    ("unknown host setting", {"host": {"guidd": "x"}, "steps": []}),
    ("unknown feature", {"host": {"features": ["turbo"]}, "steps": []}),
    ("unknown field of a step", {"steps": [{"do": "save", "smid": "a"}]}),
    ("a validity expected as a name", {"steps": [{"do": "is-valid", "smid": "a", "expect": {"result": "true"}}]}),
    ("a result of a restart", {"steps": [{"do": "restart", "expect": {"result": "Success"}}]}),
    ("an unknown expectation", {"steps": [{"do": "save", "expect": {"action": []}}]}),
]


def main():
    source = pathlib.Path(sys.argv[1])
    responses = validator(source / "schemas/experience-response.schema.json")
    scenarios = validator(source / "schemas/scenario.schema.json")
    failures = []
    checked = 0

    def expect(name, valid, accepted):
        nonlocal checked
        checked += 1
        if valid != accepted:
            failures.append(f"{name}: expected {'accepted' if accepted else 'rejected'}")

    for path in sorted((source / "examples").glob("*/responses/*.json")):
        expect(str(path.relative_to(source)), responses.is_valid(load(path)), True)
    for path in sorted((source / "examples").glob("*/scenario.json")):
        scenario = load(path)
        expect(str(path.relative_to(source)), scenarios.is_valid(scenario), True)
        for index, step in enumerate(scenario["steps"]):
            if step["do"] == "response" and "inline" in step:
                expect(f"{path.relative_to(source)} step {index + 1}", responses.is_valid(step["inline"]), True)

    cases = load(source / "tests/expsim/data/lint-cases.json")
    expect("the clean response", responses.is_valid(cases["clean"]), True)
    for row in cases["edits"]:
        is_error = row.get("finding", {}).get("severity") == "error"
        if is_error and row["schema"] != "rejects":
            failures.append(f"{row['name']}: a lint error that the schema does not reject")
        expect(row["name"], responses.is_valid(edited(cases["clean"], row)), row["schema"] == "accepts")
    # The one text-level error that a schema can tell: a document that is no object.
    expect("an array", responses.is_valid([1]), False)

    for name, scenario in BAD_SCENARIOS:
        expect(f"scenario: {name}", scenarios.is_valid(scenario), False)

    for failure in failures:
        print("FAIL " + failure)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
