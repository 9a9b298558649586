"""Writes doc/index.pd, every class by family, and doc/about.pd:
python3 doc/tools/make_index.py BUILD_DIR [OUT_DIR]
python3 doc/tools/make_index.py REGISTRY_FILE [OUT_DIR]

The classes come from the library itself: the test plug-in vexa_doc_names
(BUILD_DIR/tests/doc/plugin) prints its registry, each class with the
start-up unit that installs it and its help name (a file of those lines can
be given instead). The one-line summaries come from the help patches'
headers in OUT_DIR (doc/ by default). Each entry is a
[vexa-help-link NAME FILE FOLDER]: a box showing the class name that opens
its help patch when clicked.

Neither patch names a version: the about patch asks the library for it."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
docs = os.path.join(root, "doc")

# start-up units -> families, in the order of the index
FAMILIES = [
    ("Grids and operators", ["grid"]),
    ("Files and the display window", ["formats", "sdl", "jpeg", "png"]),
    ("Pictures: drawing, geometry, analysis, signals", ["image"]),
    ("Messages, patches and canvases, #expr", ["messages", "expr"]),
    ("Objects drawn in the patch window", ["patch_gui"]),
    ("OpenGL and FFT", ["opengl", "fft"]),
]
W = 1040         # the window
COL = 510        # a column: the link, then the summary
LINK = 168       # the link's width (vexa-help-link.pd's graph)
CELL = 7         # a character of the font at size 12
LINE = 16        # a line of comment at size 12


def registry(arg):
    if os.path.isdir(arg):
        plugin = os.path.join(arg, "tests", "doc", "plugin")
        out = subprocess.run(["pd", "-nogui", "-batch", "-nrt", "-noprefs", "-stderr", "-noaudio", "-nomidi",
                              "-path", plugin, "-lib", "vexa_doc_names", "-send", "pd quit"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60).stdout.decode()
    else:
        out = open(arg).read()
    names, units = {}, {}
    for line in out.splitlines():
        w = line.split()
        if len(w) == 4 and w[0] == "vexa-class":
            names.setdefault(w[2], {"help": w[3], "aliases": []})
            if w[1] != w[2]:
                names[w[2]]["aliases"].append(w[1])
        elif len(w) == 3 and w[0] == "vexa-unit":
            units[w[1]] = w[2]
    if not names:
        sys.exit("make_index.py: the library named no classes:\n" + out)
    return names, units


def esc(s):
    s = s.replace("$", "\\$")
    s = re.sub(r"\s*,\s*", " \\, ", s)
    s = re.sub(r"\s*;\s*", " \\; ", s)
    return s.strip()


def summary(help_name, folder):
    path = os.path.join(folder, "flow_classes", help_name + "-help.pd")
    if not os.path.exists(path):
        return ""
    for line in open(path):
        m = re.match(r"#X text \d+ 13 - (.*?)(,? *\\?, f \d+)?;$", line.strip())
        if m:
            # as written, unescaped: the index escapes it again
            return m.group(1).replace(" \\,", ",").replace(" \\;", ";").replace("\\$", "$")
    return ""


def text_lines(text, cols):
    lines, cur = 1, 0
    for word in text.split():
        if cur and cur + 1 + len(word) > cols:
            lines, cur = lines + 1, len(word)
        else:
            cur += len(word) + (1 if cur else 0)
    return lines


def sort_key(name):
    # as a user looks a name up: without the vx/ folder and the leading #
    return (name.replace("vx/", "").lstrip("#").lower(), name)


def index(names, units, folder):
    lines = ["#X obj 1 1 cnv 1 %d 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;" % (W - 2),
             "#X text 18 13 Vexa help index - every class by family: click the button of a name to open its help patch, f 110;",
             "#X obj 18 62 vexa-help-link about about.pd .;",
             "#X text %d 63 <- version \\, how to load it;" % (18 + LINK + 12),
             "#X obj 460 62 vexa-help-link vexa_keyhook vexa_keyhook-help.pd .;",
             "#X text %d 63 <- keys of other alphabets;" % (460 + LINK + 12),
             "#X text 18 100 Vexa is a library of objects for grids of numbers (pictures \\, matrices \\, "
             "signals) and the messages around them. Help on any box of the library opens the same patches., f 120;"]
    y = 150
    cols = (COL - LINK - 34) // CELL
    placed = set()
    for title, fam_units in FAMILIES:
        members = sorted((n for n in names if units.get(n) in fam_units), key=sort_key)
        if not members:
            continue
        placed.update(members)
        lines.append("#X text 18 %d %s:;" % (y, esc(title)))
        y += 28
        # two columns, filled row by row: alphabetical reading left to right
        for row in range(0, len(members), 2):
            height = 1
            for k, name in enumerate(members[row:row + 2]):
                x = 18 + k * COL
                info = names[name]
                s = summary(info["help"], folder)
                sub = "/".join(["flow_classes"] + info["help"].split("/")[:-1])
                lines.append("#X obj %d %d vexa-help-link %s %s-help.pd %s;"
                             % (x, y, esc(name), esc(info["help"].split("/")[-1]), sub))
                if s:
                    lines.append("#X text %d %d %s, f %d;" % (x + LINK + 8, y + 1, esc(s), cols))
                    height = max(height, text_lines(esc(s), cols))
            y += max(27, LINE * height + 10)
        y += 16
    missing = sorted(set(names) - placed)
    if missing:
        sys.exit("make_index.py: no family for the units of " + " ".join(missing))
    # the other names a class answers to, in one paragraph: the rows stay short
    others = sorted((alias, name) for name, info in names.items() for alias in info["aliases"])
    if others:
        text = "Other names of the same classes (older patches use them): " + ", ".join(
            "%s is %s" % pair for pair in others)
        lines.append("#X text 18 %d %s, f 120;" % (y, esc(text)))
        y += LINE * text_lines(esc(text), 120) + 20
    lines.append("#X text 18 %d Vexa - its version: the about patch above;" % y)
    # as tall as what it holds: the window manager keeps it on the screen, Pd scrolls
    return "\n".join(["#N canvas 40 40 %d %d 12;" % (W, y + 40)] + lines) + "\n"


ABOUT = """#N canvas 80 60 760 700 12;
#X obj 1 1 cnv 1 758 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;
#X text 18 13 About Vexa;
#X text 18 60 Vexa is a library of objects for Pure Data: n-dimensional grids of numbers (uint8 \\, int16 \\, int32 \\, float32) streamed between objects \\, with numeric operators \\, picture files \\, drawing \\, analysis \\, message utilities \\, an expression language (#expr) \\, objects in the patch window \\, OpenGL commands and FFT., f 100;
#X text 18 150 Load it: start Pd with -lib vexa (and -path to the folder that holds vexa/) \\, or put a [declare -lib vexa] box into a patch. Installed into a folder on Pd's search path (Pd's package manager puts it there) \\, both find it., f 100;
#X text 18 220 Its folder vexa/ holds:, f 100;
#X text 30 244 vexa.pd_linux - the library \\; vexa_keyhook.pd_linux - key presses of other alphabets in patch windows (doc/vexa_keyhook-help.pd tells how), f 96;
#X text 30 304 doc/ - this patch \\, the help index (index.pd) \\, and doc/flow_classes/ with the help patch of each class (Help on any box opens it), f 96;
#X text 30 350 examples/ - complete patches to start from \\; images/ - sample pictures \\, found by name by the file objects \\; abstractions/ and deprecated/, f 96;
#X obj 18 420 loadbang;
#X msg 18 450 get version;
#X obj 18 510 vexa;
#X obj 18 570 route version;
#X obj 18 600 vx/sprintf %d.%d;
#X symbolatom 18 630 10 0 0 0 - - - 0;
#X text 120 630 <- the version of this library \\, as it tells it itself;
#X text 130 420 click to ask the library more (the answers go to the Pd window):, f 64;
#X msg 130 450 get folder;
#X msg 240 450 get pd_version;
#X msg 380 450 get os;
#X obj 200 550 print vexa;
#X connect 8 0 9 0;
#X connect 9 0 10 0;
#X connect 10 0 11 0;
#X connect 11 0 12 0;
#X connect 12 0 13 0;
#X connect 10 0 19 0;
#X connect 16 0 10 0;
#X connect 17 0 10 0;
#X connect 18 0 10 0;
"""


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[2] if len(sys.argv) > 2 else docs
    names, units = registry(sys.argv[1])
    open(os.path.join(out, "index.pd"), "w").write(index(names, units, out))
    open(os.path.join(out, "about.pd"), "w").write(ABOUT)


main()
