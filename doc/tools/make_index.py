"""Writes doc/index.pd, every class by family, and doc/about.pd:
python3 doc/tools/make_index.py BUILD_DIR [OUT_DIR]
python3 doc/tools/make_index.py REGISTRY_FILE [OUT_DIR]

The classes come from the library itself: the test plug-in vexa_doc_names
(BUILD_DIR/tests/doc/plugin) prints its registry, each class with the
start-up unit that installs it and its help name (a file of those lines can
be given instead). The one-line summaries come from the help patches'
headers in OUT_DIR (doc/ by default). The index's own window links the
about patch and the examples and opens a page (a subpatch) per family, a
long family on more than one, so that every window fits a laptop's screen.
Each entry is a [vexa-help-link NAME FILE FOLDER SUMMARY]: the class name
and what it does, opening its help patch when clicked anywhere on it.

Neither patch names a version: the about patch asks the library for it."""
import os
import re
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
docs = os.path.join(root, "doc")

# start-up units -> families, in the order of the index: (title, the name of
# its pages, units)
FAMILIES = [
    ("Grids and operators", "grids", ["grid"]),
    ("Files and the display window", "files", ["formats", "sdl", "jpeg", "png"]),
    ("Pictures: drawing, geometry, analysis, signals", "pictures", ["image"]),
    ("Messages, patches and canvases, #expr", "messages", ["messages", "expr"]),
    ("Objects drawn in the patch window", "patch-window", ["patch_gui"]),
    ("OpenGL and FFT", "opengl-fft", ["opengl", "fft"]),
]
# the examples, in the order of the index, each with what it shows
EXAMPLES = [
    ("demo", "grids and a picture drawn into a file and read back"),
    ("picture-filter", "a picture file through a blur into the patch window"),
    ("expr-on-grids", "#expr on every element of a grid and on a mean colour"),
    ("fft-of-picture", "the spectrum of a picture in the patch window"),
    ("frames-to-jpeg", "numbered picture files read and written as JPEG"),
]
W = 760          # every window of the index
LINK = 722       # an entry's width (vexa-help-link.pd's graph)
ROW = 26         # an entry's height and the room below it
PAGE = 28        # entries on a page: a page's window stays within the screen
LINE = 16        # a line of comment at size 12
HEADER = "#X obj 1 1 cnv 1 %d 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;" % (W - 2)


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


def symbol(s):
    """Text as one atom of a box, its spaces escaped. A comma or semicolon in
    a symbol is saved by Pd escaped again at every save: a dash stands in; a
    label would show $0 as the abstraction's number."""
    s = re.sub(r"\s*[,;]\s*", " - ", s).replace("$0", "dollar-zero")
    return esc(s).replace(" ", "\\ ")


NAME_W, WHAT_X = 180, 190   # vexa-help-link.pd: the name's room, where the summary starts


def link(x, y, label, file, folder, what):
    # the labels do not wrap: what does not fit runs out of the entry
    if 8 + 7 * len(label) > NAME_W or WHAT_X + 7 * len(symbol(what).replace("\\", "")) > LINK - 4:
        sys.exit("make_index.py: the entry %s - %s is too long for its box (vexa-help-link.pd)" % (label, what))
    return "#X obj %d %d vexa-help-link %s %s %s %s;" % (x, y, esc(label), esc(file), folder, symbol(what))


def pages(title, short, members):
    """A family's entries on pages of at most PAGE: (page name, its title, its entries)."""
    n = -(-len(members) // PAGE)
    size = -(-len(members) // n)
    out = []
    for k in range(n):
        part = members[k * size:(k + 1) * size]
        name = short if n == 1 else "%s-%d" % (short, k + 1)
        out.append((name, title if n == 1 else "%s (%d of %d)" % (title, k + 1, n), part))
    return out


def page(name, title, part, names, folder, x, y):
    """The subpatch of one page: its header, an entry per class."""
    lines = ["#N canvas %d %d %d %d %s 0;" % (x, y, W, 84 + ROW * len(part) + 14, name), HEADER,
             "#X text 18 13 %s;" % esc(title),
             "#X text 18 58 click a name or what it does to open its help patch:;"]
    for k, cls in enumerate(part):
        info = names[cls]
        sub = "/".join(["flow_classes"] + info["help"].split("/")[:-1])
        lines.append(link(18, 84 + ROW * k, cls, info["help"].split("/")[-1] + "-help.pd", sub,
                          summary(info["help"], folder) or "-"))
    return lines


def index(names, units, folder):
    lines = [HEADER,
             "#X text 18 13 Vexa help index - click an entry to open it;",
             "#X text 18 58 Vexa is a library of objects for grids of numbers (pictures \\, matrices \\, "
             "signals) and the messages around them. Help on any box of the library opens the same patches. "
             "Every window here opens with a click on it (in run mode: Ctrl+E switches)., f 104;"]
    y = 124
    lines.append(link(18, y, "about", "about.pd", ".", "the version and how to load the library"))
    lines.append(link(18, y + ROW, "vexa_keyhook", "vexa_keyhook-help.pd", ".", "keys of other alphabets"))
    y += 2 * ROW + 18
    lines.append("#X text 18 %d Examples: complete patches to start from;" % y)
    y += 24
    for name, what in EXAMPLES:
        lines.append(link(18, y, name, name + ".pd", "../examples", what))
        y += ROW
    y += 18
    lines.append("#X text 18 %d Every class by family \\, a page each (click one to open it):;" % y)
    y += 26
    subs = []
    placed = set()
    for title, short, fam_units in FAMILIES:
        members = sorted((n for n in names if units.get(n) in fam_units), key=sort_key)
        if not members:
            continue
        placed.update(members)
        for name, ptitle, part in pages(title, short, members):
            box = "pd " + name
            # each page a little lower and further right than the one before
            n = sum(1 for t in subs if isinstance(t, int))
            subs += page(name, ptitle, part, names, folder, 120 + 24 * n, 90 + 12 * n)
            subs.append("#X restore 18 %d %s;" % (y, box))
            first, last = part[0], part[-1]
            lines.append(None)  # the page's box takes its place in the order
            lines.append("#X text 150 %d %s: %s to %s, f 84;" % (y, esc(ptitle), esc(first), esc(last)))
            subs.append(len(lines) - 2)
            y += 30
    missing = sorted(set(names) - placed)
    if missing:
        sys.exit("make_index.py: no family for the units of " + " ".join(missing))
    # the other names a class answers to: a page of their own keeps this one short
    others = sorted((alias, name) for name, info in names.items() for alias in info["aliases"])
    if others:
        text = "Other names of the same classes (older patches use them): " + ", ".join(
            "%s is %s" % pair for pair in others)
        height = 58 + LINE * text_lines(esc(text), 100) + 30
        lines.append(None)
        subs += ["#N canvas 100 80 %d %d other-names 0;" % (W, height), HEADER,
                 "#X text 18 13 Other names of the same classes;",
                 "#X text 18 58 %s, f 100;" % esc(text),
                 "#X restore 18 %d pd other-names;" % y, len(lines) - 1]
        lines.append("#X text 150 %d the names older patches use;" % y)
        y += 30
    # each page's subpatch goes where its box is in the order of the objects
    out, k = [], 0
    blocks = []
    cur = []
    for item in subs:
        if isinstance(item, int):
            blocks.append((item, cur))
            cur = []
        else:
            cur.append(item)
    where = dict(blocks)
    for i, line in enumerate(lines):
        out += where[i] if line is None else [line]
    return "\n".join(["#N canvas 60 60 %d %d 12;" % (W, y + 10)] + out) + "\n"


def about():
    """The about patch: what the library is, how to load it, its version as
    the library tells it, links to the index and the examples."""
    lines = [HEADER, "#X text 18 13 About Vexa;",
             "#X text 18 60 Vexa is a library of objects for Pure Data: n-dimensional grids of numbers (uint8 \\, int16 \\, int32 \\, float32) streamed between objects \\, with numeric operators \\, picture files \\, drawing \\, analysis \\, message utilities \\, an expression language (#expr) \\, objects in the patch window \\, OpenGL commands and FFT., f 100;",
             "#X text 18 140 Load it: start Pd with -lib vexa (and -path to the folder that holds vexa/) \\, or put a [declare -lib vexa] box into a patch. Installed into a folder on Pd's search path (Pd's package manager puts it there) \\, both find it., f 100;",
             "#X text 18 200 Its folder vexa/ holds:, f 100;",
             "#X text 30 222 vexa.pd_linux - the library \\; vexa_keyhook.pd_linux - key presses of other alphabets in patch windows (doc/vexa_keyhook-help.pd tells how), f 96;",
             "#X text 30 276 doc/ - this patch \\, the help index (index.pd) \\, and doc/flow_classes/ with the help patch of each class (Help on any box opens it), f 96;",
             "#X text 30 316 examples/ - complete patches to start from \\; images/ - sample pictures \\, found by name by the file objects \\; abstractions/ and deprecated/, f 96;",
             # 8: the version at load, formatted as the library's banner gives it
             "#X obj 18 380 loadbang;",
             "#X msg 18 410 get version;",
             "#X obj 18 440 vexa;",
             "#X obj 18 470 route version;",
             "#X obj 18 500 vx/sprintf %d.%d;",
             "#X symbolatom 18 530 10 0 0 0 - - - 0;",
             "#X text 120 530 <- the version of this library \\, as it tells it itself;",
             # 15: more questions, answered on the Pd window
             "#X text 300 380 click to ask the library more (the answers go to the Pd window):, f 60;",
             "#X msg 300 430 get version;",
             "#X msg 410 430 get folder;",
             "#X msg 510 430 get pd_version;",
             "#X msg 650 430 get os;",
             "#X obj 300 480 vexa;",
             "#X obj 300 510 print vexa;"]
    y = 580
    lines.append(link(18, y, "index", "index.pd", ".", "every class of the library by family"))
    y += ROW + 14
    lines.append("#X text 18 %d Examples: complete patches to start from;" % y)
    y += 24
    for name, what in EXAMPLES:
        lines.append(link(18, y, name, name + ".pd", "../examples", what))
        y += ROW
    wires = [(8, 9), (9, 10), (10, 11), (11, 12), (12, 13), (16, 20), (17, 20), (18, 20), (19, 20), (20, 21)]
    return "\n".join(["#N canvas 120 90 %d %d 12;" % (W, y + 14)] + lines +
                     ["#X connect %d 0 %d 0;" % w for w in wires]) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[2] if len(sys.argv) > 2 else docs
    names, units = registry(sys.argv[1])
    open(os.path.join(out, "index.pd"), "w").write(index(names, units, out))
    open(os.path.join(out, "about.pd"), "w").write(about())


main()
