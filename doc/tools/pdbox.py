"""Boxes as Pd 0.53's GUI draws them: the records and atoms of a patch file,
the text a box shows, where Pd breaks its lines and the box's extent.
Used by the help-patch writer (helpgen.py) and the layout check
(tests/doc/layout_check.py), so that both see the same sizes."""
import re

# (cell width, line height) of the font sizes, zoom 1, as pd-gui 0.53 draws
# them (DejaVu Sans Mono), measured under Xvfb
CELL = {8: (5, 10), 10: (6, 13), 12: (7, 15), 16: (10, 19)}
WRAP = 60          # characters per line of a box without a width of its own
GAP = 2            # boxes closer than this touch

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




def extent(kind, x, y, text, font=12):
    """The box a line "#X kind x y text" of a patch draws (text as written in
    the file, escapes and ", f N" included)."""
    cw, lh = CELL[font]
    toks = atoms(text)
    return text_box(kind, x, y, toks, cw, lh, cls=toks[0] if kind == "obj" and toks else None)
