"""Writes help patches in the library's one layout from short descriptions.

A description gives the host names, a summary, a sentence or two, an example
(boxes and wires, see `example` below), the messages and attributes shown as
clickable boxes, and the reference texts. `write(classes, folder)` writes
doc/flow_classes/<name>-help.pd for each; a name with a folder (vx/gl) goes
into that folder. With VEXA_HELP_TRY=1 every message box also gets a
[loadbang], so that `pd -batch` shows what the patch prints.
"""
import os
import re

VERSION = None
W = 760


def version():
    global VERSION
    if VERSION is None:
        here = os.path.dirname(os.path.abspath(__file__))
        text = open(os.path.join(here, "..", "..", "CMakeLists.txt")).read()
        VERSION = re.search(r"project\(vexa VERSION ([0-9.]+)", text).group(1)
    return VERSION


def esc(s):
    s = s.replace("$", "\\$")
    s = re.sub(r"\s*,\s*", " \\, ", s)
    s = re.sub(r"\s*;\s*", " \\; ", s)
    return s.strip()


def width_of(text):
    return 7 * len(text) + 10


class Patch:
    def __init__(self):
        self.lines = []
        self.n = 0
        self.wires = []

    def add(self, kind, x, y, text, width=None):
        t = esc(text) if text else ""
        tail = ", f %d" % width if width else ""
        self.lines.append("#X %s %d %d %s%s;" % (kind, x, y, t, tail) if t else "#X %s %d %d;" % (kind, x, y))
        self.n += 1
        return self.n - 1

    def raw(self, line, counts=True):
        self.lines.append(line)
        if counts:
            self.n += 1
            return self.n - 1

    def wire(self, a, o, b, i):
        self.wires.append("#X connect %d %d %d %d;" % (a, o, b, i))


def parse_end(s):
    if ":" in s:
        a, b = s.split(":")
        return a, int(b)
    return s, 0


def help_patch(c, try_mode=False):
    p = Patch()
    body = []
    # header
    p.raw("#X obj 0 0 cnv 1 %d 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;" % W)
    x = 18
    for name in c.get("header", c["names"]):
        # a text stands for an object that cannot be made at load (a window)
        if name.startswith("text:"):
            name = name[5:]
            p.add("text", x, 12, name)
        else:
            p.add("obj", x, 12, name)
        x += width_of(name) + 14
    p.add("text", x + 6, 13, "- " + c["summary"], (W - x - 20) // 7)
    p.add("text", 18, 58, c["does"], 104)
    # the body starts below the description, however many lines it takes
    shift = max(0, 58 + 16 * text_lines(c["does"], 104) + 14 - 100)
    ids = {}
    bottom = 100
    mains = {}
    # example: lines "id kind x y text" then wires "a>b:1"
    msgs_y = 100
    p.add("text", 18, 100 + shift, "example:")
    starts = []
    wire_lines = []
    for line in with_answers(c).strip().splitlines():
        line = line.strip()
        if not line:
            continue
        if ">" in line and not re.match(r"^\w+ (msg|obj|text|floatatom|symbolatom) ", line):
            wire_lines.append(line)
            continue
        m = re.match(r"^(\w+) (msg|obj|text|floatatom|symbolatom) (\d+) (\d+) ?(.*)$", line)
        ident, kind, bx, by, text = m.groups()
        bx, by = int(bx), int(by)
        if kind == "floatatom":
            ids[ident] = p.raw("#X floatatom %d %d 5 0 0 0 - - - 0;" % (bx, by + shift))
        elif kind == "symbolatom":
            ids[ident] = p.raw("#X symbolatom %d %d 10 0 0 0 - - - 0;" % (bx, by + shift))
        elif kind == "text":
            ids[ident] = p.add("text", bx, by + shift, text, max(12, (392 - bx) // 7))
        elif kind == "obj" and re.match(r"pd \S+$", text):
            # a subpatch box, as the host saves it: an empty canvas
            p.raw("#N canvas 0 50 450 300 %s 0;" % text[3:], counts=False)
            ids[ident] = p.raw("#X restore %d %d %s;" % (bx, by + shift, esc(text)))
        else:
            ids[ident] = p.add(kind, bx, by + shift, text)
        if kind == "msg":
            starts.append(ids[ident])
        if kind in ("msg", "obj") and not text.startswith(";") and bx < 400 and bx + width_of(esc(text)) > 395:
            print("warning: %s: box '%s' reaches into the message column" % (c["names"][0], text))
        bottom = max(bottom, by + shift + 30 + 18 * (len(text) // 50))
    # messages and attributes, right column
    y = 100 + shift
    msgs = c.get("msgs", [])
    if msgs:
        p.add("text", 400, y, "messages and attributes (click them):")
        y += 24
    for entry in msgs:
        text, comment, inlet = entry[0], entry[1], entry[2] if len(entry) > 2 else 0
        target = entry[3] if len(entry) > 3 else "m"
        b = p.add("msg", 400, y, text)
        starts.append(b)
        p.wire(b, 0, ids[target], inlet)
        w = width_of(esc(text))
        if 400 + w + 10 + 7 * 16 < W and len(comment) * 7 < (W - 400 - w - 20) * 3:
            cols = (W - 400 - w - 24) // 7
            p.add("text", 400 + w + 10, y, comment, cols)
            y += 26 + 17 * (len(comment) // max(cols, 1))
        else:
            p.add("text", 420, y + 24, comment, 46)
            y += 50 + 17 * (len(comment) // 46)
    if c.get("answers"):
        # below the messages: [route] lets grids through to the printer and
        # sends the answers of get to [print attr]
        ids["r"] = p.add("obj", 400, y + 10, "route " + c["answers"])
        ids["o"] = p.add("obj", 400, y + 40, "print attr")
        y += 70
    for line in wire_lines:
        for w in line.split():
            a, b = w.split(">")
            an, ao = parse_end(a)
            bn, bi = parse_end(b)
            p.wire(ids[an], ao, ids[bn], bi)
    bottom = max(bottom, y) + 20
    ref_y = max(560, bottom)
    # reference subpatch
    r = c["ref"]
    head_at = len(p.lines)
    p.lines.append(None)
    ry = 14
    for title, key in (("Inlets:", "inlets"), ("Outlets:", "outlets"), ("Arguments:", "args"),
                       ("Messages and attributes:", "messages"), ("Errors you may meet:", "errors")):
        p.lines.append("#X text 18 %d %s;" % (ry, esc(title)))
        ry += 24
        items = r.get(key) or ["none"]
        for it in items:
            p.lines.append("#X text 30 %d %s, f 84;" % (ry, esc(it)))
            ry += 24 + 17 * (len(it) // 84)
        ry += 12
    p.lines[head_at] = "#N canvas 120 120 660 %d reference 0;" % (ry + 20)
    sub = p.raw("#X restore 18 %d pd reference;" % ref_y)
    p.add("text", 130, ref_y, "<- inlets, outlets, arguments, messages, errors", 40)
    p.add("text", 520, ref_y, "see also:")
    sx, sy = 520, ref_y + 24
    for s in [s for s in c.get("see", []) if s.split()[0] not in c["names"]]:
        w = width_of(s)
        if sx + w > W - 10:
            sx, sy = 520, sy + 30
        p.add("obj", sx, sy, s)
        sx += w + 12
    last = max(ref_y + 52, sy + 40)
    p.add("text", 18, last, "updated for Vexa %s" % version())
    height = last + 40
    if try_mode and not c.get("no_try"):
        lb = p.add("obj", 700, 60, "loadbang")
        for s in starts:
            p.wire(lb, 0, s, 0)
    head = "#N canvas 80 60 %d %d 12;" % (W, max(640, height))
    return "\n".join([head] + p.lines + p.wires) + "\n"


def text_lines(text, cols):
    """How many lines a comment of that width takes, wrapped at words."""
    lines, cur = 1, 0
    for word in esc(text).split():
        if cur and cur + 1 + len(word) > cols:
            lines, cur = lines + 1, len(word)
        else:
            cur += len(word) + (1 if cur else 0)
    return lines


def with_answers(c):
    """An object that answers get on its grid outlet gets a [route] there,
    so that grids go on to their printer and answers to [print attr]."""
    ex = c["example"]
    names = c.get("answers")
    if not names:
        return ex
    my = int(re.search(r"^m obj \d+ (\d+)", ex.strip(), re.M).group(1))
    k = len(names.split())
    wires = " m>r r:%d>p " % k + " ".join("r:%d>o" % i for i in range(k))
    ex = re.sub(r"(?<!\S)m>p(?!\S)", wires.strip(), ex)
    return ex


def ref_height(r):
    n = sum(len(r.get(k) or [1]) for k in ("inlets", "outlets", "args", "messages", "errors"))
    return min(900, 140 + 30 * n)


def help_file(folder, name):
    return os.path.join(folder, name + "-help.pd")


def write(classes, folder):
    try_mode = os.environ.get("VEXA_HELP_TRY") == "1"
    for c in classes:
        path = help_file(folder, c["names"][0])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(help_patch(c, try_mode))
