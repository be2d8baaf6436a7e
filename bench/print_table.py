#!/usr/bin/env python3
"""Prints the benchmark table: each benchmark, its yardstick from the same run, the ratio and the
goal, with a mark where a ratio misses its goal. Reads Google Benchmark's JSON output (the median
of the repetitions when there are several). Exits 1 when a goal is missed."""
import json
import sys

# (goal number, benchmark, yardstick, goal or None for a figure that is only reported).
# "SetContext/N" rows compare the time of one call per machine; the memory row compares the resident growth
# per experience with the text size of one experience.
ROWS = [
    ("1", "BM_ReadJson/2KB", "BM_SaxNullFloor/2KB", 3.5),
    ("1", "BM_ReadJson/20KB", "BM_SaxNullFloor/20KB", 3.5),
    ("1", "BM_ReadJson/200KB", "BM_SaxNullFloor/200KB", 3.5),
    ("1", "BM_ReadJson/2KB", "BM_Nlohmann/2KB", 0.7),
    ("1", "BM_ReadJson/20KB", "BM_Nlohmann/20KB", 0.7),
    ("1", "BM_ReadJson/200KB", "BM_Nlohmann/200KB", 0.7),
    ("", "BM_RapidJsonDocument/20KB", "BM_SaxNullFloor/20KB", None),
    ("2", "BM_WriteJson_Action", "BM_WriterFloor_Action", 1.25),
    ("2", "BM_WriteJson_Definition", "BM_WriterFloor_Definition", 1.25),
    ("3", "BM_HandleExpResponse_New", "BM_ReadJson/20KB", 2.0),
    ("4", "BM_DurableNewExperience/real_time", "BM_DurableInsertFloor/real_time", 1.2),
    ("4", "BM_DurableCompletion/real_time", "BM_DurableSessionCountFloor/real_time", 1.2),
    ("4", "BM_DurableInvalidate/real_time", "BM_DurableInvalidateFloor/real_time", 1.2),
    ("", "BM_DurableNewExperience/real_time", "BM_DurableInsertPreparedOnce/real_time", None),
    ("", "BM_DurableCompletion/real_time", "BM_DurableSessionCountPreparedOnce/real_time", None),
    ("", "BM_DurableInvalidate/real_time", "BM_DurableInvalidatePreparedOnce/real_time", None),
    ("5", "BM_Startup/real_time", "BM_StartupFloor/real_time", 3.0),
    ("6", "SetContext/100", "SetContext/10", None),
    ("6", "SetContext/1000", "SetContext/10", 2.0),
    ("6", "SetContext/10000", "SetContext/10", None),
    ("", "SetContext_AllAdvancing/1000", "SetContext_AllAdvancing/10", None),
    ("7", "memory per 20KB experience", "text per experience", 5.0),
]

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    with open(path) as handle:
        report = json.load(handle)
    runs = {}
    for run in report["benchmarks"]:
        aggregate = run.get("aggregate_name")
        if run.get("run_type") == "aggregate" and aggregate != "median":
            continue
        name = run["run_name"] if aggregate else run["name"]
        # "/min_time:1.000" is part of a name only when a benchmark sets its own.
        name = "/".join(part for part in name.split("/") if not part.startswith("min_time:"))
        runs[name] = run
    return report.get("context", {}), runs


def figure(runs, name):
    """The figure of a row's column and its text: nanoseconds, or bytes for the memory row."""
    if name.startswith("SetContext"):
        # Each iteration makes two calls; the figure is the time of one call per machine.
        benchmark, machines = name.split("/")
        run = runs["BM_%s/%s" % (benchmark, machines)]
        ns = run["real_time"] * NS_PER_UNIT[run["time_unit"]] / (2 * int(machines))
        return ns, "%.2f ns/machine" % ns
    if name in ("memory per 20KB experience", "text per experience"):
        run = runs["BM_MemoryPerExperience/iterations:1"]
        key = "resident_per_experience" if name.startswith("memory") else "text_per_experience"
        return run[key], "%.0f B" % run[key]
    run = runs[name]
    ns = run["real_time"] * NS_PER_UNIT[run["time_unit"]]
    if ns >= 1e6:
        return ns, "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return ns, "%.1f us" % (ns / 1e3)
    return ns, "%.0f ns" % ns


def main():
    context, runs = load(sys.argv[1])
    header = ("goal", "benchmark", "time", "yardstick", "time", "ratio", "goal", "")
    lines = []
    missed = 0
    for goal_number, name, yardstick, goal in ROWS:
        try:
            value, value_text = figure(runs, name)
            base, base_text = figure(runs, yardstick)
        except KeyError as missing:
            lines.append((goal_number, name, "-", yardstick, "-", "-", "-", "not run: %s" % missing))
            continue
        ratio = value / base if base else float("inf")
        mark = ""
        if goal is not None and ratio > goal:
            mark = "MISSED"
            missed += 1
        lines.append((goal_number, name.replace("BM_", "").replace("/real_time", ""), value_text,
                      yardstick.replace("BM_", "").replace("/real_time", ""), base_text,
                      "%.2fx" % ratio, "<= %.2fx" % goal if goal is not None else "-", mark))
    widths = [max(len(str(row[i])) for row in [header] + lines) for i in range(len(header))]
    print("%s, %s CPUs, load %s" % (context.get("host_name", "?"), context.get("num_cpus", "?"),
                                      context.get("load_avg", "?")))
    for row in [header, tuple("-" * w for w in widths)] + lines:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    print("every goal met" if missed == 0 else "%d goal(s) MISSED" % missed)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
