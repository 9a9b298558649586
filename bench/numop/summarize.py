#!/usr/bin/env python3
"""Summarises a JSON run of numop_bench: each loop's speed relative to the plain
loop, the slowest cases, and the chosen cheap operators relative to memcpy."""
import json
import sys

runs = {b["name"]: b["items_per_second"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
ratios = []
for name, speed in runs.items():
    kind = name.split("/")[0]
    if kind in ("map", "zip") and "plain_" + name in runs:
        ratios.append((speed / runs["plain_" + name], name))
ratios.sort()
print("%d loops; against the plain loop: median %.2f, %d below 0.90" % (
    len(ratios), ratios[len(ratios) // 2][0], sum(r < 0.9 for r, _ in ratios)))
for r, name in ratios[:25]:
    print("  %.2f %s" % (r, name))
print("cheap operators, items per second relative to memcpy of the same bytes:")
for kind in ("map", "zip"):
    for t in ("uint8", "float32"):
        for n in ("4096", "921600"):
            mc = runs["memcpy/-/%s/%s" % (t, n)]
            cells = []
            for op in ("+", "-", "*", "&", "|", "^", "min", "max", "put"):
                cells.append("%s %.2f" % (op, runs["%s/%s/%s/%s" % (kind, op, t, n)] / mc))
            print("  %s %s %s: %s" % (kind, t, n, ", ".join(cells)))
