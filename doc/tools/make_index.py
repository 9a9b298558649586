"""Writes doc/index.pd, every class by family, and doc/about.pd:
python3 doc/tools/make_index.py

The classes come from the install calls of each subsystem's sources, the
one-line summaries from the help patches' headers. Each entry is a message
box that opens the class's help patch from doc/flow_classes."""
import glob
import os
import re

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
docs = os.path.join(root, "doc")
version = re.search(r"project\(vexa VERSION ([0-9.]+)", open(os.path.join(root, "CMakeLists.txt")).read()).group(1)

FAMILIES = [
    ("grids and operators", ["grid_objects"]),
    ("files and window", ["formats"]),
    ("drawing", ["drawing"]),
    ("analysis and signals", ["analysis"]),
    ("messages and #expr", ["utilities"]),
    ("patch and GUI objects", ["patch_gui"]),
    ("OpenGL and FFT", ["opengl"]),
]


def esc(s):
    s = s.replace("$", "\\$")
    s = re.sub(r"\s*,\s*", " \\, ", s)
    s = re.sub(r"\s*;\s*", " \\; ", s)
    return s.strip()


def help_names():
    """The help names that classes set for themselves (class_sethelpsymbol),
    by class name; the others' help name is their class name."""
    names = {}
    for f in glob.glob(os.path.join(root, "src", "*", "*.cpp")):
        text = open(f).read()
        for m in re.finditer(r'declare_stored_operand\(c, "([^"]+)", "([^"]+)"\)', text):
            names[m.group(1)] = m.group(2)
        for m in re.finditer(r'c\.install\("([^"]+)"[^;]*;(?:\s*//[^\n]*)?\s*class_sethelpsymbol\([^,]+, gensym\("([^"]+)"\)\)', text):
            names[m.group(1)] = m.group(2)
    return names


HELP = help_names()


def help_name(name):
    return HELP.get(name, name)


def classes(sub):
    names = []
    for f in sorted(glob.glob(os.path.join(root, "src", sub, "*.cpp"))):
        for m in re.finditer(r'(?:c\.install\(|declare_stored_operand\(c, )"([^"]+)"', open(f).read()):
            if m.group(1) not in names:
                names.append(m.group(1))
    return names


def summary(name):
    path = os.path.join(docs, "flow_classes", name + "-help.pd")
    if not os.path.exists(path):
        return ""
    for line in open(path):
        m = re.match(r"#X text \d+ 13 - (.*?)(,? *\\?, f \d+)?;$", line.strip())
        if m:
            # as written, unescaped: the index escapes it again
            return m.group(1).replace(" \\,", ",").replace(" \\;", ";").replace("\\$", "$")
    return ""


lines = []
n = 0


def add(s):
    global n
    lines.append(s)
    n += 1
    return n - 1


add("#X obj 0 0 cnv 1 760 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;")
add("#X text 18 13 Vexa help index - every class by family \\; click a name to open its help patch;")
add("#X obj 560 12 vexa;")
# what the entries send to: opens <help name>-help.pd from flow_classes/ next to this patch
lines.append("#N canvas 100 100 420 300 open-help 0;")
lines.append("#X obj 20 20 r vx-help-open;")
lines.append("#X obj 20 50 list;")
lines.append("#X obj 20 80 t a b;")
lines.append("#X msg 100 110 dir;")
lines.append("#X obj 100 140 pdcontrol;")
lines.append("#X obj 20 170 pack s s;")
lines.append("#X msg 20 200 \\; pd open \\$1-help.pd \\$2/flow_classes;")
for w in ((0, 0, 1, 0), (1, 0, 2, 0), (2, 1, 3, 0), (3, 0, 4, 0), (4, 0, 5, 1), (2, 0, 5, 0), (5, 0, 6, 0)):
    lines.append("#X connect %d %d %d %d;" % w)
add("#X restore 620 60 pd open-help;")
wires = []
add("#X text 18 60 Vexa is a library of objects for grids of numbers (pictures \\, matrices \\, signals) and the messages around them., f 80;")
dd = add("#X msg 18 104 dir;")
add("#X text 60 104 <- click: about Vexa (version \\, how to load it \\, its folders), f 50;")
pd2 = add("#X obj 440 104 pdcontrol;")
ab = add("#X msg 540 104 \\; pd open about.pd \\$1;")
wires += [(dd, 0, pd2, 0), (pd2, 0, ab, 0)]
y = 150
for title, subs in FAMILIES:
    names = [c for s in subs for c in classes(s)]
    add("#X text 18 %d %s:;" % (y, esc(title.capitalize())))
    y += 26
    for name in names:
        h = help_name(name)
        add("#X msg 30 %d \\; vx-help-open %s;" % (y, esc(h)))
        s = summary(h)
        if h != name:
            s = name + (" - " + s if s else "")
        if s:
            add("#X text 300 %d %s, f 62;" % (y + 10, esc(s)))
        y += 46
    y += 14
add("#X text 18 %d updated for Vexa %s;" % (y, version))
out = ["#N canvas 60 40 760 %d 12;" % min(900, y + 40)] + lines + ["#X connect %d %d %d %d;" % w for w in wires]
open(os.path.join(docs, "index.pd"), "w").write("\n".join(out) + "\n")

about = """#N canvas 80 60 760 560 12;
#X obj 0 0 cnv 1 760 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;
#X text 18 13 About Vexa %(v)s;
#X text 18 60 Vexa is a library of objects for Pure Data: n-dimensional grids of numbers (uint8 \\, int16 \\, int32 \\, float32) streamed between objects \\, with numeric operators \\, picture files \\, drawing \\, analysis \\, message utilities \\, an expression language (#expr) \\, objects in the patch window \\, OpenGL commands and FFT., f 100;
#X text 18 150 Load it: start Pd with -lib vexa (and -path to the folder that holds vexa/) \\, or put a [declare -lib vexa] box into a patch. Installed into a folder on Pd's search path (Pd's package manager puts it there) \\, both find it., f 100;
#X text 18 220 Its folder vexa/ holds:, f 100;
#X text 30 244 vexa.pd_linux - the library \\; vexa_keyhook.pd_linux - key presses of other alphabets in patch windows, f 96;
#X text 30 284 doc/ - this patch \\, the help index (index.pd) \\, and doc/flow_classes/ with the help patch of each class (Help on any box opens it), f 96;
#X text 30 324 examples/ - complete patches to start from \\; images/ - sample pictures \\, found by name by the file objects \\; abstractions/ and deprecated/, f 96;
#X text 18 390 The library's own version (answered by [vexa]):;
#X msg 18 414 get version;
#X obj 18 444 vexa;
#X obj 18 474 print vexa;
#X msg 130 414 get folder;
#X text 18 510 updated for Vexa %(v)s;
#X connect 9 0 10 0;
#X connect 10 0 11 0;
#X connect 12 0 10 0;
""" % {"v": version}
open(os.path.join(docs, "about.pd"), "w").write(about)
