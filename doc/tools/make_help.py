"""Writes doc/flow_classes/*-help.pd of the classes described in help_*.py:
python3 doc/tools/make_help.py [FOLDER] (doc/flow_classes by default)"""
import importlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import helpgen  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "flow_classes")
for mod in ("help_grids", "help_formats", "help_drawing", "help_analysis", "help_opengl"):
    path = os.path.join(here, mod + ".py")
    if os.path.exists(path):
        helpgen.write(importlib.import_module(mod).C, out)
