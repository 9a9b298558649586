"""Patches as Pd 0.53's GUI draws them: the records and atoms of a patch
file, the text a box shows, where Pd breaks its lines, each box's extent,
where wires run, and the layout faults of a patch (see check). Used by the
help-patch writer (helpgen.py) and the layout check
(tests/doc/layout_check.py), so that both see the same sizes."""
import os
import re

# (cell width, line height) of the font sizes, zoom 1, as pd-gui 0.53 draws
# them (DejaVu Sans Mono), measured under Xvfb
CELL = {8: (5, 10), 10: (6, 13), 12: (7, 15), 16: (10, 19)}
WRAP = 60          # characters per line of a box without a width of its own
GAP = 2            # boxes closer than this touch
# pd-gui puts its menu bar above the canvas a patch's "#N canvas X Y W H"
# gives: the window is W x (H + MENU) at X Y, a window narrower than
# MENU_ROW breaks the bar into two rows (MENU2) (measured under Xvfb, no
# window manager: a bar of 330 pixels holds one row, of 325 two)
MENU, MENU2, MENU_ROW = 32, 62, 330
# the largest window that fits a laptop's screen with the window manager's
# title bar and panel
MAX_W, MAX_H = 1200, 900
# Pd's own window opens at the screen's top left: a patch opening closer to
# that corner covers it
CORNER = 40

class Box:
    def __init__(self, kind, x1, y1, x2, y2, label, body_x2=None, cls=None, args=(), background=False):
        self.kind, self.x1, self.y1, self.x2, self.y2 = kind, x1, y1, x2, y2
        self.label = label
        self.body_x2 = x2 if body_x2 is None else body_x2   # a message's flag is not where its outlets are
        self.cls, self.args, self.background = cls, list(args), background
        self.nin = self.nout = None

    def name(self):
        t = self.label if len(self.label) < 40 else self.label[:37] + "..."
        return "%s '%s' at %d %d" % (self.kind, t, self.x1, self.y1)


def records(text):
    """The patch's records: unescaped ';' ends one."""
    out, cur, i = [], [], 0
    while i < len(text):
        ch = text[i]
        if ch == "\\" and i + 1 < len(text):
            cur.append(text[i:i + 2])
            i += 2
            continue
        if ch == ";":
            out.append("".join(cur).strip())
            cur = []
        else:
            cur.append(ch)
        i += 1
    return [r for r in out if r]


def atoms(rec):
    """Splits a record into atoms; an unescaped comma is an atom of its own."""
    toks, cur, i = [], "", 0
    while i < len(rec):
        ch = rec[i]
        if ch == "\\" and i + 1 < len(rec):
            cur += rec[i:i + 2]
            i += 2
            continue
        if ch.isspace():
            if cur:
                toks.append(cur)
            cur = ""
        elif ch == ",":
            if cur:
                toks.append(cur)
            toks.append(",")
            cur = ""
        else:
            cur += ch
        i += 1
    if cur:
        toks.append(cur)
    return toks


def split_width(toks):
    """Takes a trailing ', f N' off: the box's own width in characters."""
    if len(toks) >= 3 and toks[-3] == "," and toks[-2] == "f" and re.match(r"^\d+$", toks[-1]):
        return toks[:-3], int(toks[-1])
    return toks, None


def box_text(toks):
    """The text Pd shows for the atoms: ',' and ';' close up to the atom before,
    a line ends after ';'."""
    s = ""
    for t in toks:
        t = t.replace("\\,", ",").replace("\\;", ";").replace("\\$", "$").replace("\\ ", " ").replace("\\\\", "\\")
        if t in (",", ";") and s and not s.endswith("\n"):
            s = s.rstrip(" ") + t
        elif s and not s.endswith("\n"):
            s += " " + t
        else:
            s += t
        if t == ";":
            s += "\n"
    return s.rstrip("\n") if s.endswith("\n") and s.strip() != ";" else s


def wrap(text, width):
    """Lines as Pd breaks them: at the last space that leaves a line of at
    most width characters, or inside a longer word."""
    lines = []
    for para in text.split("\n"):
        while len(para) > width:
            cut = para.rfind(" ", 0, width + 1)
            if cut <= 0:
                lines.append(para[:width])
                para = para[width:]
            else:
                lines.append(para[:cut])
                para = para[cut + 1:]
        lines.append(para)
    return lines


def text_box(kind, x, y, toks, cw, lh, cls=None):
    toks, width = split_width(toks)
    text = box_text(toks)
    lines = wrap(text, width or WRAP)
    cols = max(len(l) for l in lines) if lines else 0
    if kind == "text":
        # a comment shows only its text
        return Box(kind, x + 1, y + 3, x + 3 + cw * max(cols, 1), y + 3 + lh * len(lines), text.replace("\n", " "))
    cols = max(cols, 3) if width is None else width
    w = cw * cols + 4
    h = lh * len(lines) + 5
    flag = min(h // 4, 10) if kind == "msg" else 0
    return Box(kind, x, y, x + w + flag, y + h, text.replace("\n", " "), body_x2=x + w, cls=cls,
               args=toks[1:] if cls else ())




IOW = 7            # inlet width

# inlets and outlets of the classes the patches wire to: a function of the
# arguments giving (inlets, outlets). A class not named here is taken to have
# as many as its wires use (outlet 0 and inlet 0 sit at the left whatever the
# count).
def _route(a):
    return (2 if len(a) <= 1 else 1, max(len(a), 1) + 1)


IO = {
    "print": lambda a: (1, 0), "#print": lambda a: (1, 1), "route": _route, "select": _route, "sel": _route,
    "t": lambda a: (1, max(len(a), 1)), "trigger": lambda a: (1, max(len(a), 1)),
    "unpack": lambda a: (1, max(len(a), 2)), "pack": lambda a: (max(len(a), 2), 1),
    "f": lambda a: (2, 1), "float": lambda a: (2, 1), "i": lambda a: (2, 1), "int": lambda a: (2, 1),
    "s": lambda a: (1 if a else 2, 0), "send": lambda a: (1 if a else 2, 0),
    "r": lambda a: (0 if a else 1, 1), "receive": lambda a: (0 if a else 1, 1),
    "loadbang": lambda a: (1, 1), "inlet": lambda a: (0, 1), "outlet": lambda a: (1, 0),
    "metro": lambda a: (2, 1), "delay": lambda a: (2, 1), "del": lambda a: (2, 1),
    "spigot": lambda a: (2, 1), "moses": lambda a: (2, 2), "swap": lambda a: (2, 2),
    "osc~": lambda a: (2, 1), "dac~": lambda a: (max(len(a), 2), 0), "bang": lambda a: (1, 1), "b": lambda a: (1, 1),
    "+": lambda a: (2, 1), "-": lambda a: (2, 1), "*": lambda a: (2, 1), "/": lambda a: (2, 1),
    "bng": lambda a: (1, 1), "tgl": lambda a: (1, 1), "nbx": lambda a: (1, 1), "hsl": lambda a: (1, 1),
    "vsl": lambda a: (1, 1), "hradio": lambda a: (1, 1), "vradio": lambda a: (1, 1), "cnv": lambda a: (0, 0),
    "table": lambda a: (0, 0),
}

# Vexa's GUI objects as they first draw in pd-gui 0.53 (their size follows
# what they show later: leave room): width, height at zoom 1. A [#see]
# without a grid, a [display] showing "...", a [vx/tk_button] of Tk's own
# size for its text.
GUI_SIZE = {"#see": lambda a: (70, 58), "display": lambda a: (25, 19),
            "vx/tk_button": lambda a: (max(50, 29 + 7 * len(" ".join(a))), 36)}
GUI_IO = {"#see": (1, 1), "display": (1, 0), "vx/tk_button": (1, 1)}


def iem_box(cls, x, y, a, cw, lh):
    """A GUI object of Pd's own, by its own size; its label widens it."""
    def num(i, d=0):
        try:
            return int(float(a[i]))
        except (IndexError, ValueError):
            return d
    label = None
    if cls in ("bng", "tgl"):
        w = h = num(0, 15)
        label, li = (a[4 if cls == "bng" else 3] if len(a) > 4 else None), (7 if cls == "bng" else 6)
    elif cls == "nbx":
        h = num(1, 14)
        w = num(0, 5) * cw + h + 5
        label, li = (a[7] if len(a) > 7 else None), 8
    elif cls in ("hsl", "vsl"):
        w, h = num(0, 128), num(1, 15)
        if cls == "hsl":
            x, w = x - 3, w + 5
        else:
            y, h = y - 2, h + 5
        label, li = (a[7] if len(a) > 7 else None), 8
    elif cls in ("hradio", "vradio"):
        s, n = num(0, 15), num(3, 8)
        w, h = (s * n, s) if cls == "hradio" else (s, s * n)
        label, li = (a[6] if len(a) > 6 else None), 7
    elif cls == "vu":
        w, h = num(0, 15), num(1, 120)
        label, li = None, 0
    else:
        return None
    b = Box("obj", x, y, x + w, y + h, cls, cls=cls, args=a)
    if label and label not in ("empty", "-"):
        ldx, ldy, fs = num(li), num(li + 1), num(li + 3, 10)
        lcw, llh = CELL.get(fs, (max(fs * 6 // 10, 1), fs + 3))
        lx1, ly1 = x + ldx, y + ldy - llh // 2
        b.x1, b.y1 = min(b.x1, lx1), min(b.y1, ly1)
        b.x2, b.y2 = max(b.x2, lx1 + lcw * len(label)), max(b.y2, ly1 + llh)
    return b


def window(canvas_line):
    """The window (x, y, width, height) pd-gui opens for a '#N canvas' line."""
    t = atoms(canvas_line)
    x, y, w, h = (int(float(v)) for v in t[2:6])
    return x, y, w, h + (MENU if w >= MENU_ROW else MENU2)


class Canvas:
    def __init__(self, w, h, name, font, x=0, y=0):
        self.w, self.h, self.name, self.font = w, h, name, font
        self.x, self.y = x, y
        self.boxes = []         # index = Pd's object number; None for what isn't drawn
        self.wires = []
        self.gop = None         # (width, height) when it shows on its parent


def gop_of(toks):
    """The size a '#X coords' record gives a canvas on its parent, or None."""
    try:
        if len(toks) > 8 and int(float(toks[8])) != 0:
            return int(float(toks[6])), int(float(toks[7]))
    except ValueError:
        pass
    return None


_abstractions = {}


def abstraction_gop(path, cls):
    """The graph-on-parent size of an abstraction that a box of the patch at
    path makes (looked for beside the patch and in the folders above)."""
    if not path or not cls or "/" in cls and cls.startswith("/"):
        return None
    d = os.path.dirname(os.path.abspath(path))
    for _ in range(4):
        f = os.path.join(d, cls + ".pd")
        if f not in _abstractions:
            _abstractions[f] = None
            if os.path.isfile(f):
                for rec in records(open(f, encoding="utf-8", errors="replace").read()):
                    t = atoms(rec)
                    if t[:2] == ["#X", "coords"]:
                        _abstractions[f] = gop_of(t)
        if os.path.isfile(f):
            return _abstractions[f]
        d = os.path.dirname(d)
    return None


def parse(path, text=None):
    """The canvases of a patch (the main one first), from its file or text."""
    if text is None:
        text = open(path, encoding="utf-8", errors="replace").read()
    recs = records(text)
    stack, top, canvases, font = [], None, [], 12
    for rec in recs:
        toks = atoms(rec)
        if len(toks) < 2:
            continue
        if toks[0] == "#N" and toks[1] == "canvas":
            if top is None:
                font = int(toks[6]) if len(toks) > 6 else 12
                if font not in CELL:
                    raise SystemExit("%s: font size %d: its cell was never measured (pdbox.CELL)" % (path, font))
                c = Canvas(int(toks[4]), int(toks[5]), "main", font, int(toks[2]), int(toks[3]))
                top = c
            else:
                c = Canvas(int(toks[4]), int(toks[5]), toks[6] if len(toks) > 6 else "?", font,
                           int(toks[2]), int(toks[3]))
            stack.append(c)
            canvases.append(c)
            continue
        if toks[0] != "#X" or not stack:
            continue
        c = stack[-1]
        cw, lh = CELL[font]
        kind = toks[1]
        if kind == "restore":
            stack.pop()
            parent = stack[-1]
            x, y = int(float(toks[2])), int(float(toks[3]))
            if c.gop:
                b = Box("obj", x, y, x + c.gop[0], y + c.gop[1], " ".join(toks[4:]), cls="pd")
            else:
                b = text_box("obj", x, y, toks[4:], cw, lh, cls=toks[4] if len(toks) > 4 else None)
            b.sub = c
            parent.boxes.append(b)
        elif kind == "connect":
            c.wires.append(tuple(int(t) for t in toks[2:6]))
        elif kind == "coords":
            c.gop = gop_of(toks)
        elif kind in ("obj", "msg", "text"):
            x, y = int(float(toks[2])), int(float(toks[3]))
            rest = toks[4:]
            cls = rest[0] if kind == "obj" and rest else None
            b = None
            if cls in ("bng", "tgl", "nbx", "hsl", "vsl", "hradio", "vradio", "vu"):
                b = iem_box(cls, x, y, rest[1:], cw, lh)
            elif cls == "cnv":
                def n(i, d):
                    try:
                        return int(float(rest[i]))
                    except (IndexError, ValueError):
                        return d
                b = Box("obj", x, y, x + n(2, 100), y + n(3, 60), "cnv", cls="cnv", background=True)
            elif cls in GUI_SIZE and kind == "obj":
                w, h = GUI_SIZE[cls](rest[1:])
                b = Box("obj", x, y, x + w, y + h, " ".join(rest), cls=cls, args=rest[1:])
                b.nin, b.nout = GUI_IO[cls]
            elif kind == "obj" and abstraction_gop(path, cls):
                w, h = abstraction_gop(path, cls)
                b = Box("obj", x, y, x + w, y + h, " ".join(rest), cls=cls, args=rest[1:])
            if b is None:
                b = text_box(kind, x, y, rest, cw, lh, cls=cls)
            c.boxes.append(b)
        elif kind in ("floatatom", "symbolatom", "listbox"):
            x, y = int(float(toks[2])), int(float(toks[3]))
            width = int(toks[4]) if len(toks) > 4 else 0
            width = width or (3 if kind == "floatatom" else 10)
            b = Box("atom", x, y, x + cw * width + 2, y + lh + 4, kind, cls=kind)
            b.nin = b.nout = 1
            c.boxes.append(b)
        elif kind in ("array", "scalar"):
            c.boxes.append(None)
        # coords, declare, f and the like draw no box of their own
    return canvases


def seg_hits_rect(x1, y1, x2, y2, r):
    """Does the segment enter the rectangle's inside (Liang-Barsky)?"""
    rx1, ry1, rx2, ry2 = r
    dx, dy = x2 - x1, y2 - y1
    t0, t1 = 0.0, 1.0
    for p, q in ((-dx, x1 - rx1), (dx, rx2 - x1), (-dy, y1 - ry1), (dy, ry2 - y1)):
        if p == 0:
            if q <= 0:
                return False
        else:
            t = q / p
            if p < 0:
                if t > t1:
                    return False
                t0 = max(t0, t)
            else:
                if t < t0:
                    return False
                t1 = min(t1, t)
    return t1 - t0 > 1e-9


def io_counts(c):
    used_in, used_out = {}, {}
    for a, o, b, i in c.wires:
        used_out[a] = max(used_out.get(a, 0), o + 1)
        used_in[b] = max(used_in.get(b, 0), i + 1)
    for k, b in enumerate(c.boxes):
        if b is None:
            continue
        nin = nout = 0
        if b.nin is not None:
            nin, nout = b.nin, b.nout
        elif b.kind == "msg":
            nin, nout = 1, 1
        elif b.cls in IO:
            nin, nout = IO[b.cls](b.args)
        b.nin = max(nin, used_in.get(k, 0))
        b.nout = max(nout, used_out.get(k, 0))


def wire_hits(c):
    """(source, target, box, "crosses" or "touches") for each wire that runs
    through a box it neither starts nor ends at, or comes closer to it than
    boxes may come to each other (a wire past a box's corner by a pixel looks
    as if it ended there). io_counts(c) first."""
    hits = []
    for a, o, bi, i in c.wires:
        if a >= len(c.boxes) or bi >= len(c.boxes) or c.boxes[a] is None or c.boxes[bi] is None:
            continue
        src, dst = c.boxes[a], c.boxes[bi]
        x1, y1 = port_x(src, o, src.nout), src.y2
        x2, y2 = port_x(dst, i, dst.nin), dst.y1
        for k, b in enumerate(c.boxes):
            if b is None or k in (a, bi) or b.background:
                continue
            if seg_hits_rect(x1, y1, x2, y2, (b.x1, b.y1, b.x2, b.y2)):
                hits.append((a, bi, k, "crosses"))
            elif seg_hits_rect(x1, y1, x2, y2, (b.x1 - GAP, b.y1 - GAP, b.x2 + GAP, b.y2 + GAP)):
                hits.append((a, bi, k, "touches"))
    return hits


def slop(b):
    if b.kind == "text" or b.cls == "vx/tk_button":
        return 0
    if b.cls in IEM or b.cls in ("cnv", "#see"):
        return 1
    return 2


def port_x(b, k, n):
    w = b.body_x2 - b.x1
    return b.x1 + ((w - IOW) * k // (n - 1) if n > 1 else 0) + IOW // 2


def check_canvas(c, where):
    faults = []
    io_counts(c)
    boxes = [(k, b) for k, b in enumerate(c.boxes) if b is not None]
    # every canvas opens a window: a subpatch when clicked, a graph from its menu
    wx, wy, ww, wh = c.x, c.y, c.w, c.h + (MENU if c.w >= MENU_ROW else MENU2)
    if ww > MAX_W or wh > MAX_H:
        faults.append("%s: its window is %d x %d, more than a screen holds (%d x %d)" % (where, ww, wh, MAX_W, MAX_H))
    if wx < CORNER and wy < CORNER:
        faults.append("%s: its window opens at %d %d, over Pd's own window" % (where, wx, wy))
    for k, b in boxes:
        # pd-gui shows scrollbars as soon as an item's Tk bounding box leaves
        # the window: a box's outline reaches 2 pixels beyond it, a
        # rectangle's 1, a comment's text is measured as it is
        m = slop(b)
        if b.x1 - m < 0 or b.y1 - m < 0 or b.x2 + m > c.w or b.y2 + m > c.h:
            faults.append("%s: %s reaches %d %d, outside the window (%d x %d)" % (where, b.name(), b.x2 + m, b.y2 + m, c.w, c.h))
    for i, (ka, a) in enumerate(boxes):
        if a.background:
            continue
        for kb, b in boxes[i + 1:]:
            if b.background:
                continue
            if a.x1 < b.x2 + GAP and b.x1 < a.x2 + GAP and a.y1 < b.y2 + GAP and b.y1 < a.y2 + GAP:
                verb = "overlaps" if (a.x1 < b.x2 and b.x1 < a.x2 and a.y1 < b.y2 and b.y1 < a.y2) else "touches"
                faults.append("%s: %s %s %s" % (where, a.name(), verb, b.name()))
    for a, o, bi, i in c.wires:
        if a >= len(c.boxes) or bi >= len(c.boxes) or c.boxes[a] is None or c.boxes[bi] is None:
            faults.append("%s: wire %d %d %d %d joins no box" % (where, a, o, bi, i))
    for a, bi, k, verb in wire_hits(c):
        faults.append("%s: the wire from %s to %s %s %s" % (where, c.boxes[a].name(), c.boxes[bi].name(), verb,
                                                            c.boxes[k].name()))
    for k, b in boxes:
        if b.kind == "text" and b.label.startswith("<-"):
            near = [o for _, o in boxes if o is not b and not o.background and o.kind != "text"
                    and b.x1 - 60 <= o.x2 <= b.x1 + 2 and o.y1 < b.y2 and b.y1 < o.y2]
            if not near:
                faults.append("%s: %s points at no box on its left" % (where, b.name()))
    faults += unnamed_gui(boxes, where)
    return faults


IEM = ("bng", "tgl", "nbx", "hsl", "vsl", "hradio", "vradio", "vu")


def unnamed_gui(boxes, where):
    """A GUI object draws no class name: in the header and among the see-also
    boxes a comment beside it must name it."""
    faults = []
    header = any(b.background and b.x1 == 0 and b.y1 == 0 for _, b in boxes)
    see = [b for _, b in boxes if b.kind == "text" and b.label.strip().lower() == "see also:"]
    for _, b in boxes:
        if b.cls not in GUI_SIZE and b.cls not in IEM:
            continue
        in_header = header and b.y1 < 46
        in_see = any(b.y1 >= s.y1 and b.x1 >= s.x1 - 10 for s in see)
        if not (in_header or in_see):
            continue
        named = [t for _, t in boxes if t.kind == "text" and b.cls in t.label
                 and t.x1 - 40 <= b.x2 and b.x1 - 40 <= t.x2 and t.y1 - 20 <= b.y2 and b.y1 - 20 <= t.y2]
        if not named:
            faults.append("%s: %s shows no class name and no comment beside it names it" % (where, b.name()))
    return faults


def check(path, text=None):
    """Every layout fault of a patch, one line each."""
    faults = []
    for c in parse(path, text):
        where = path if c.name == "main" else "%s (subpatch %s)" % (path, c.name)
        faults += check_canvas(c, where)
    return faults



def extent(kind, x, y, text, font=12):
    """The box a line "#X kind x y text" of a patch draws (text as written in
    the file, escapes and ", f N" included)."""
    cw, lh = CELL[font]
    toks = atoms(text)
    return text_box(kind, x, y, toks, cw, lh, cls=toks[0] if kind == "obj" and toks else None)
