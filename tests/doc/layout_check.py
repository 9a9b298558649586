#!/usr/bin/env python3
"""Checks how patches look in Pd 0.53's own GUI without opening one.

    layout_check.py PATCH_OR_FOLDER ...

Each box's extent is computed as Pd 0.53 draws it at the patch's font size
(a monospace cell per character, measured in the real pd-gui under Xvfb: at
size 12 a cell is 7 x 15 pixels; boxes wrap at 60 characters or at their
", f N" width), GUI objects by their own size. A patch fails when

- two boxes (objects, messages, atoms, comments, GUI objects) overlap or
  touch,
- a wire crosses a box or a comment it doesn't start or end at, or comes
  closer to one than two boxes may (it then looks as if it ended there),
- anything lies outside the window that the canvas line gives, in the main
  patch or in a subpatch (pd-gui then shows scrollbars: a header [cnv] at
  0 0 as wide as the window is already too wide by its outline),
- a window (the main patch's or a subpatch's, pd-gui's menu bar included)
  is larger than 1200 x 900, or opens within 40 pixels of the screen's top
  left corner, where Pd's own window is,
- a comment that starts with "<-" has no box just left of it on its row,
- a GUI object in the header or among the see-also boxes has no comment
  beside it that names its class.

A [cnv] is a background: boxes may lie on it and wires may cross it.
Prints one line per fault and exits with 1 if there is any.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "doc", "tools"))
from pdbox import check  # noqa: E402


def main(args):
    files = []
    for a in args:
        if os.path.isdir(a):
            for root, _, names in os.walk(a):
                files += [os.path.join(root, n) for n in names if n.endswith(".pd")]
        else:
            files.append(a)
    faults, bad = [], 0
    for f in sorted(files):
        mine = check(f)
        bad += 1 if mine else 0
        faults += mine
    for line in faults:
        print(line)
    print("%d of %d patches laid out as Pd draws them" % (len(files) - bad, len(files)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
