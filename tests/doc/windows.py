#!/usr/bin/env python3
"""windows.py BUILD_DIR SANITIZED SOURCE_DIR

Opens patches of each kind (the index and one of its pages, the about patch,
a generated help patch whose messages spill into a subpatch, a hand-written
one, an example, and a window so narrow that its menu bar takes two rows)
in the real pd-gui under Xvfb and holds the windows it
opens to the layout check's model: the place and size each canvas line
gives, the menu bar added. The layout check's limits mean nothing if the
model's windows are not the ones a user gets."""
import os
import subprocess
import sys
import tempfile

build, sanitized, src = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(src, "doc", "tools"))
import pdbox  # noqa: E402

PATCHES = ["doc/index.pd", "doc/about.pd", "doc/flow_classes/#io.grid-help.pd", "doc/flow_classes/vx/lol-help.pd",
           "examples/picture-filter.pd", "tests/doc/window/report.pd"]
PAGE = "grids"      # a page of the index, opened as a user's click opens it


def first_line(path, name=None):
    for line in open(path, encoding="utf-8"):
        if line.startswith("#N canvas") and (name is None or line.split()[6] == name):
            return line.strip()
    sys.exit("FAIL: %s has no canvas %s" % (path, name))


want = {os.path.basename(p): pdbox.window(first_line(os.path.join(src, p))) for p in PATCHES}
want[PAGE] = pdbox.window(first_line(os.path.join(src, "doc/index.pd"), PAGE))
with tempfile.TemporaryDirectory() as tmp:
    expected = os.path.join(tmp, "expected")
    with open(expected, "w") as f:
        for name in sorted(want):
            f.write("window: %s %d %d %d %d\n" % ((name,) + want[name]))
    args = ["bash", os.path.join(src, "tests", "run_pd_gui.sh"), tmp, sanitized, expected, "--",
            "-path", build, "-lib", "vexa", "-path", os.path.join(here, "window")]
    for p in PATCHES:
        args += ["-open", os.path.join(src, p)]
    args += ["-send", "pd-%s vis 1" % PAGE]
    env = dict(os.environ, VEXA_WINDOWS=str(len(want)), SDL_VIDEODRIVER="dummy")
    sys.exit(subprocess.run(args, env=env).returncode)
