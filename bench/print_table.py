#!/usr/bin/env python3
"""Prints the benchmark tables: each benchmark, its yardstick from the same run, the ratio and the
goal, with a mark where a figure misses its goal; then the cost per item at each count of stored
experiences. Reads Google Benchmark's JSON output, from one file or more, (the median of the repetitions when there are
several). Exits 1 when a goal is missed."""
import json
import sys

# (goal number, benchmark, yardstick, goal or None for a figure that is only reported).
# "SetContext/N" rows compare the time of one call per machine; the memory row compares the resident growth
# per experience with the text size of one experience.
ROWS = [
    ("6", "SetContext/100", "SetContext/10", None),
    ("6", "SetContext/1000", "SetContext/10", 2.0),
    ("6", "SetContext/10000", "SetContext/10", None),
    ("", "SetContext_AllAdvancing/1000", "SetContext_AllAdvancing/10", None),
    ("7", "memory per 20KB experience", "text per experience", 5.0),
]

# Figures measured in turn with their yardsticks in one benchmark: (goal number, benchmark,
# figure, yardstick, goal[, figure's label, yardstick's label]). The times are the counters of each
# side, the ratio that of their totals within each repetition.
IN_TURN = [
    ("1", "BM_Read/2KB", "ReadJson", "SaxNullFloor", 3.5),
    ("1", "BM_Read/20KB", "ReadJson", "SaxNullFloor", 3.5),
    ("1", "BM_Read/200KB", "ReadJson", "SaxNullFloor", 3.5),
    ("1", "BM_Read/2KB", "ReadJson", "Nlohmann", 0.7),
    ("1", "BM_Read/20KB", "ReadJson", "Nlohmann", 0.7),
    ("1", "BM_Read/200KB", "ReadJson", "Nlohmann", 0.7),
    ("", "BM_Read/20KB", "RapidJsonDocument", "SaxNullFloor", None),
    ("2", "BM_Write_Action", "WriteJson", "WriterFloor", 1.25),
    ("2", "BM_Write_Definition", "WriteJson", "WriterFloor", 1.25),
    ("3", "BM_Intake", "HandleExpResponse_New", "ReadJson", 2.0),
    ("16", "BM_Intake", "HandleExpResponse_New", "Nlohmann", 0.25),
    ("5", "BM_Startup", "Startup", "StartupFloor", 3.0),
    ("12", "BM_Scaled_SetContextNames", "SharedHead", "DifferentHead", 1.3,
     "SetContext, 100,000 machines, names sharing 18 bytes", "names differing from the first"),
    ("14", "BM_Scaled_ListResponseAgainstDelete/1", "SMIDListResponse", "BareDelete", 1.15,
     "SMIDListResponse withdrawing 1% of 100,000", "bare DELETE of the same rows"),
    ("14", "BM_Scaled_ListResponseAgainstDelete/50", "SMIDListResponse", "BareDelete", 1.15,
     "SMIDListResponse withdrawing 50% of 100,000", "bare DELETE of the same rows"),
    ("", "BM_CallGate", "CallGate", "IsExpValidInSession", None),
]

# Durable changes against the bare statement, alternated in one loop: the ratio of their totals
# within each repetition (the counter "ratio"), not of two medians.
PAIRED = [
    ("4", "BM_Paired_NewExperience", "bare insertion, same statements", 1.2),
    ("4", "BM_Paired_Completion", "bare UPDATE ExpSessionCount", 1.2),
    ("4", "BM_Paired_Invalidate", "bare UPDATE ExpInvalidated", 1.2),
    ("", "BM_Paired_KnownText", "bare UPDATE Content", None),
]

# The cost per item at each count of stored experiences (counters n10 ... n100000): the largest
# count's against the smallest's.
SCALED = [
    ("8", "BM_Scaled_Startup", "start-up, per row", 1.3),
    ("8", "BM_Scaled_Completion", "durable completion", 1.3),
    ("8", "BM_Scaled_KnownText", "known experience's new text", 1.3),
    ("8", "BM_Scaled_Invalidate", "ExpInvalidate", 1.3),
    ("8", "BM_Scaled_ListResponse", "SMIDListResponse, per withdrawn", 1.3),
    ("8", "BM_Scaled_IsValid", "IsExpValidInSession", 1.3),
    ("8", "BM_Scaled_SetContextNone", "SetContext, none advancing, per machine", 1.3),
    ("8", "BM_Scaled_SetContextOne", "SetContext, one advancing, per machine", 1.3),
    ("8", "BM_Scaled_SetContextEvery", "SetContext, every one advancing, per machine", 1.3),
    ("13", "BM_Scaled_NewThenContext", "a new experience then a context, persistence", 2.0),
    ("13", "BM_Scaled_NewThenContextLong", "the same, machines of 1,000 contexts, in memory", 2.0),
    ("", "BM_Scaled_IsValidEveryExperience", "IsExpValidInSession, every experience in turn", None),
    ("", "BM_Scaled_IndexCreation", "lookup index of an earlier store, per row", None),
    ("", "BM_Scaled_OneSmidStartup", "start-up, rows of one SMID, per row", 1.3),
]

# Figures held to a bound of their own: (goal number, benchmark, counter, text, bound, unit).
BOUNDED = [
    ("10", "BM_FreshStartup", "ratio", "first start-up of 10,000 in a fresh process / nlohmann step loop", 0.3, "x"),
    ("", "BM_FreshStartup", "processor_ratio", "the same in processor time", None, "x"),
    ("11", "BM_FreshStartup", "peak_growth_per_text", "start-up peak resident growth / stored text, 10,000 x 20 KB",
     2.0, "x"),
    ("11", "BM_FreshStartup", "peak_growth_per_text_2KB",
     "start-up peak resident growth / stored text, 100,000 x 2 KB", 2.0, "x"),
]
# IsExpValidInSession at every count (goal 9).
VALIDITY_BOUND_NS = 150.0

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(paths):
    runs = {}
    context = {}
    for path in paths:
        more_context, more_runs = load_one(path)
        context = context or more_context
        runs.update(more_runs)
    return context, runs


def load_one(path):
    with open(path) as handle:
        report = json.load(handle)
    runs = {}
    for run in report["benchmarks"]:
        aggregate = run.get("aggregate_name")
        if run.get("run_type") == "aggregate" and aggregate != "median":
            continue
        name = run["run_name"] if aggregate else run["name"]
        # "/min_time:1.000", "/iterations:1" and "/manual_time" are part of a name only when a
        # benchmark sets them itself.
        name = "/".join(part for part in name.split("/")
                        if not part.startswith(("min_time:", "iterations:")) and part != "manual_time")
        runs[name] = run
    return report.get("context", {}), runs


def duration(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.1f us" % (ns / 1e3)
    if ns >= 100:
        return "%.0f ns" % ns
    return "%.2f ns" % ns


def figure(runs, name):
    """The figure of a row's column and its text: nanoseconds, or bytes for the memory row."""
    if name.startswith("SetContext"):
        # Each iteration makes two calls; the figure is the time of one call per machine.
        benchmark, machines = name.split("/")
        run = runs["BM_%s/%s" % (benchmark, machines)]
        ns = run["real_time"] * NS_PER_UNIT[run["time_unit"]] / (2 * int(machines))
        return ns, "%.2f ns/machine" % ns
    if name in ("memory per 20KB experience", "text per experience"):
        run = runs["BM_MemoryPerExperience/iterations:1"] if "BM_MemoryPerExperience/iterations:1" in runs \
            else runs["BM_MemoryPerExperience"]
        key = "resident_per_experience" if name.startswith("memory") else "text_per_experience"
        return run[key], "%.0f B" % run[key]
    run = runs[name]
    ns = run["real_time"] * NS_PER_UNIT[run["time_unit"]]
    return ns, duration(ns)


def counts_of(run):
    return sorted(int(key[1:]) for key in run if key[:1] == "n" and key[1:].isdigit())


def main():
    context, runs = load(sys.argv[1:])
    header = ("goal", "benchmark", "time", "yardstick", "time", "ratio", "goal", "")
    lines = []
    missed = 0

    def add(goal_number, name, value_text, yardstick, base_text, ratio, goal, unit="x"):
        nonlocal missed
        mark = ""
        if goal is not None and ratio > goal:
            mark = "MISSED"
            missed += 1
        ratio_text = ("%.2fx" % ratio) if unit == "x" else duration(ratio)
        goal_text = "-" if goal is None else ("<= %.2fx" % goal if unit == "x" else "<= %s" % duration(goal))
        lines.append((goal_number, name, value_text, yardstick, base_text, ratio_text, goal_text, mark))

    def not_run(goal_number, name, yardstick, missing):
        nonlocal missed
        lines.append((goal_number, name, "-", yardstick, "-", "-", "-", "not run: %s" % missing))
        if goal_number:
            missed += 1

    for row in IN_TURN:
        goal_number, name, side, yardstick, goal = row[:5]
        run = runs.get(name)
        suffix = {"BM_Write_Action": "_Action", "BM_Write_Definition": "_Definition"}.get(name, "")
        size = "/" + name.split("/")[1] if "/" in name else ""
        label = row[5] if len(row) > 5 else side + suffix + size
        base_label = row[6] if len(row) > 6 else yardstick + suffix + (size or ("/20KB" if name == "BM_Intake" else ""))
        ratio = "%s/%s" % (side, yardstick)
        if run is None or ratio not in run:
            not_run(goal_number, label, base_label, name)
            continue
        add(goal_number, label, duration(run[side]), base_label, duration(run[yardstick]), run[ratio], goal)

    for goal_number, name, yardstick, goal in ROWS:
        try:
            value, value_text = figure(runs, name)
            base, base_text = figure(runs, yardstick)
        except KeyError as missing:
            not_run(goal_number, name.replace("BM_", ""), yardstick.replace("BM_", ""), missing)
            continue
        add(goal_number, name.replace("BM_", "").replace("/real_time", ""), value_text,
            yardstick.replace("BM_", "").replace("/real_time", ""), base_text, value / base if base else float("inf"),
            goal)

    for goal_number, name, yardstick, goal in PAIRED:
        run = runs.get(name)
        if run is None:
            not_run(goal_number, name.replace("BM_", ""), yardstick, name)
            continue
        add(goal_number, name.replace("BM_", ""), duration(run["library_ns"]), yardstick, duration(run["bare_ns"]),
            run["ratio"], goal)

    scaling = []
    for goal_number, name, what, goal in SCALED:
        run = runs.get(name)
        counts = counts_of(run) if run else []
        if len(counts) < 2:
            not_run(goal_number, name.replace("BM_", ""), "the smallest count", name)
            continue
        smallest, largest = counts[0], counts[-1]
        small, large = run["n%d" % smallest], run["n%d" % largest]
        add(goal_number, "%s/%d" % (name.replace("BM_", ""), largest), duration(large),
            "%s/%d" % (name.replace("BM_", ""), smallest), duration(small), large / small if small else float("inf"),
            goal)
        scaling.append((what, [(count, run["n%d" % count]) for count in counts], large / small if small else 0))
        if name in ("BM_Scaled_IsValid", "BM_Scaled_IsValidEveryExperience"):
            for count in counts:
                add("9", "%s/%d" % (name.replace("BM_", ""), count), duration(run["n%d" % count]), "-", "-",
                    run["n%d" % count], VALIDITY_BOUND_NS, unit="ns")

    for goal_number, name, counter, text, bound, unit in BOUNDED:
        run = runs.get(name)
        if run is None or counter not in run:
            not_run(goal_number, text, "-", name)
            continue
        library = duration(run["library_ns"]) if counter.endswith("ratio") else "-"
        host = duration(run["host_ns"]) if counter.endswith("ratio") else "-"
        add(goal_number, text, library, "-" if host == "-" else "nlohmann step loop", host, run[counter], bound)

    widths = [max(len(str(row[i])) for row in [header] + lines) for i in range(len(header))]
    print("%s, %s CPUs, load %s" % (context.get("host_name", "?"), context.get("num_cpus", "?"),
                                      context.get("load_avg", "?")))
    for row in [header, tuple("-" * w for w in widths)] + lines:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())

    if scaling:
        all_counts = sorted({count for _, figures, _ in scaling for count, _ in figures})
        print()
        print("cost per item by stored experiences")
        scale_header = ["operation"] + ["%d" % count for count in all_counts] + ["largest/smallest"]
        scale_lines = []
        for what, figures, ratio in scaling:
            by_count = dict(figures)
            scale_lines.append([what] + [duration(by_count[count]) if count in by_count else "-"
                                         for count in all_counts] + ["%.2fx" % ratio])
        scale_widths = [max(len(row[i]) for row in [scale_header] + scale_lines) for i in range(len(scale_header))]
        for row in [scale_header, ["-" * w for w in scale_widths]] + scale_lines:
            print("  ".join(cell.ljust(width) for cell, width in zip(row, scale_widths)).rstrip())

    print("every goal met" if missed == 0 else "%d goal(s) MISSED" % missed)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
