#!/usr/bin/env python3
"""Summarises a JSON run of numop_bench (--benchmark_out_format=json): each loop's
speed relative to the plain loop over the same element function, the slowest
cases, and the cheap operators relative to memcpy of the same bytes. Loops whose
plain form compiles to nothing ("ignore", "unary+", uint8 "abs") are left out of
the ratios: both sides then cost only a call."""
import json
import sys

# With --benchmark_repetitions, the median of the repetitions stands for each.
runs = json.load(open(sys.argv[1]))["benchmarks"]
medians = [b for b in runs if b.get("aggregate_name") == "median"]
bench = {b["run_name"]: b for b in medians} if medians else {b["name"]: b for b in runs}
speed = {name: b["items_per_second"] for name, b in bench.items()}
ratios, empty = [], 0
for name, s in speed.items():
    kind = name.split("/")[0]
    plain = "plain_" + name
    if kind in ("map", "zip") and plain in speed:
        if bench[plain]["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[bench[plain]["time_unit"]] < 10:
            empty += 1
            continue
        ratios.append((s / speed[plain], name))
ratios.sort()
print("%d loops against the plain loop (%d empty ones left out): median %.2f, %d below 0.90" % (
    len(ratios), empty, ratios[len(ratios) // 2][0], sum(r < 0.9 for r, _ in ratios)))
for r, name in ratios[:int(sys.argv[2]) if len(sys.argv) > 2 else 15]:
    print("  %.2f %s" % (r, name))
print("cheap operators, items per second relative to memcpy of the same bytes:")
for kind in ("map", "zip"):
    for t in ("uint8", "float32"):
        for n in ("4096", "921600"):
            mc = speed["memcpy/-/%s/%s" % (t, n)]
            cells = ["%s %.2f" % (op, speed["%s/%s/%s/%s" % (kind, op, t, n)] / mc)
                     for op in ("+", "-", "*", "&", "|", "^", "min", "max", "put")]
            print("  %s %s %s: %s" % (kind, t, n, ", ".join(cells)))
