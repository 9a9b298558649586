"""Gives hand-written help patches the links of the generated ones to the
index and the about patch (helpgen.footer) in place of the line that names
them: python3 doc/tools/link_help.py [HELP_PATCH ...] (every hand-written
help patch under doc/flow_classes and doc/vexa_keyhook-help.pd by default). A patch that has the links
already is left as it is; one with neither is named on the console."""
import glob
import importlib
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import helpgen  # noqa: E402

folder = os.path.join(here, "..", "flow_classes")
OLD = "every class of Vexa: doc/index.pd"


def generated():
    names = set()
    for mod in ("help_grids", "help_formats", "help_drawing", "help_analysis", "help_opengl"):
        names.update(c["names"][0] for c in importlib.import_module(mod).C)
    return names


def link(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    if any(line.endswith(" pd open-doc;") for line in lines):
        return
    depth, n, at = 0, 0, None
    for i, line in enumerate(lines):
        if line.startswith("#N canvas"):
            depth += 1
        elif line.startswith("#X restore"):
            depth -= 1
            n += depth == 1
        elif depth == 1 and re.match(r"#X (obj|msg|text|floatatom|symbolatom|listbox) ", line):
            if OLD in line:
                at, k = i, n
                x, y = (int(v) for v in line.split()[2:4])
            n += 1
    if at is None:
        print("%s: no line naming the index to put the links in" % path)
        return
    up = os.path.relpath(os.path.join(here, ".."), os.path.dirname(os.path.abspath(path)))
    new, _, bottom = helpgen.footer(x, y, up)
    lines[at] = new[0]
    # the other boxes come after every box there is: no number changes
    lines += new[1:] + ["#X connect %d 0 %d 0;" % (k, n + 2), "#X connect %d 0 %d 0;" % (n, n + 2)]
    head = lines[0].split()
    if int(head[5]) < bottom + 20:
        head[5] = str(bottom + 20)
        lines[0] = " ".join(head)
    open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")


gen = generated()
paths = sys.argv[1:] or [p for p in glob.glob(os.path.join(folder, "**", "*-help.pd"), recursive=True)
                         if os.path.relpath(p, folder)[:-len("-help.pd")] not in gen] + \
    [os.path.join(here, "..", "vexa_keyhook-help.pd")]
for p in sorted(paths):
    link(p)
