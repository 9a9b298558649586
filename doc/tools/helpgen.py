"""Writes help patches in the library's one layout from short descriptions.

A description gives the host names, a summary, a sentence or two, an example
(lines "id kind x y text", a text may end in "|f N", its width in
characters; then wires "a>b:1" from outlet 0 of a to inlet 1 of b), the messages and attributes shown as
clickable boxes, and the reference texts. `write(classes, folder)` writes
doc/flow_classes/<name>-help.pd for each; a name with a folder (vx/gl) goes
into that folder. With VEXA_HELP_TRY=1 every message box also gets a
[loadbang], so that `pd -batch` shows what the patch prints.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdbox  # noqa: E402

W = 760


def esc(s):
    s = s.replace("$", "\\$")
    s = re.sub(r"\s*,\s*", " \\, ", s)
    s = re.sub(r"\s*;\s*", " \\; ", s)
    return s.strip()


def prose(s):
    """A ';' in a comment breaks its line in Pd: between sentences it becomes
    a full stop, inside parentheses or after a number a comma."""
    out, depth, i = "", 0, 0
    while i < len(s):
        ch = s[i]
        depth += (ch == "(") - (ch == ")")
        if ch == ";" and s[i + 1:i + 2] == " ":
            # a full stop after a number is the number's to Pd (0. is 0)
            if depth > 0 or out[-1:].isdigit():
                out += ","
            else:
                out += "."
                rest = s[i + 2:]
                if rest[:1].islower():
                    s = s[:i + 2] + rest[0].upper() + rest[1:]
        else:
            out += ch
        i += 1
    return out


def ref_prose(s):
    """A reference entry: its ';' between words (which would break the line)
    becomes ',', but not inside a quoted message, which stays as printed."""
    parts = s.split('"')
    return '"'.join(p.replace("; ", ", ") if i % 2 == 0 else p for i, p in enumerate(parts))


def extent(kind, x, y, text, width=None):
    """The box Pd draws for the line this writer makes of (kind, x, y, text)."""
    return pdbox.extent(kind, x, y, esc(text) + (", f %d" % width if width else ""))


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


def footer(x, y, up):
    """The links of a help patch to the index and the about patch, at x y:
    (its lines, four boxes of the patch; wires (a, b) counted from the first
    of them; its bottom). up is the way from the help patch's folder to doc/ (.. or
    ../..); [pdcontrol] finds the patch's folder wherever it is installed."""
    lines = ["#X msg %d %d index.pd;" % (x, y),
             "#X msg %d %d about.pd;" % (x + 86, y),
             "#X text %d %d <- click: every class of Vexa (the index) \\, its version (the about patch), f 50;" % (x + 172, y),
             "#N canvas 120 120 460 260 open-doc 0;",
             "#X obj 18 18 inlet;",
             "#X obj 18 48 t a b;",
             "#X msg 60 78 dir 0 %s;" % up,
             "#X obj 60 108 pdcontrol;",
             "#X obj 18 138 list append;",
             "#X msg 18 168 \\; pd open \\$1 \\$2;",
             "#X text 18 210 opens the file it is given from the library's doc folder, f 50;",
             "#X connect 0 0 1 0;",
             "#X connect 1 1 2 0;",
             "#X connect 1 0 4 0;",
             "#X connect 2 0 3 0;",
             "#X connect 3 0 4 1;",
             "#X connect 4 0 5 0;",
             "#X restore %d %d pd open-doc;" % (x + 40, y + 40)]
    return lines, [(0, 3), (1, 3)], y + 60


def parse_end(s):
    if ":" in s:
        a, b = s.split(":")
        return a, int(b)
    return s, 0


LEFT_END = 392      # the example's column ends here, the messages' starts at 400
MSG_X = 400


def example_items(c):
    """The example's boxes [id, kind, x, y, text] (y as written, the first row
    at 124) and its wires [(a, outlet, b, inlet)]."""
    items, wires = [], []
    for line in c["example"].strip().splitlines():
        line = line.strip()
        if not line:
            continue
        m = re.match(r"^(\w+) (msg|obj|text|floatatom|symbolatom) (\d+) (\d+) ?(.*?)(?: \|f (\d+))?$", line)
        if m:
            ident, kind, bx, by, text, cols = m.groups()
            items.append([ident, kind, int(bx), int(by), text, int(cols) if cols else None])
            continue
        for w in line.split():
            a, b = w.split(">")
            an, ao = parse_end(a)
            bn, bi = parse_end(b)
            wires.append((an, ao, bn, bi))
    return items, wires


def with_answers(c, items, wires):
    """An object that answers get on its grid outlet gets a [route2] below it
    that keeps each answer's name: answers go to [print attr], grids on to
    the example's printer."""
    names = c.get("answers")
    if not names:
        return
    m = next(it for it in items if it[0] == "m")
    mx, my = m[2], m[3]
    for it in items:
        if it[3] > my:
            it[3] += 60
    route = "route2 " + names
    r_ext = extent("obj", mx, my + 30, route)
    items.append(["r", "obj", mx, my + 30, route, None])
    items.append(["o", "obj", r_ext.x2 + 20, my + 60, "print attr", None])
    k = len(names.split())
    out = []
    for w in wires:
        if w[0] == "m" and w[1] == 0 and w[2] == "p":
            out.append(("m", 0, "r", 0))
            out.append(("r", k, "p", 0))
            out += [("r", i, "o", 0) for i in range(k)]
        else:
            out.append(w)
    wires[:] = out


def help_patch(c, try_mode=False):
    """The patch, with the message column as high up as its wires allow: the
    column goes lower while a wire from it runs across or by a box of the
    example, its rows further apart while a wire from one runs by another."""
    name = c["names"][0]
    msgs = len(c.get("msgs", []))
    # a patch taller than a screen keeps fewer messages in its column, the
    # rest in a subpatch of their own
    for keep in range(msgs, -1, -1):
        if keep < msgs and msgs - keep < 2:
            continue        # a subpatch for one message saves no room
        lower, spread = 0, 0
        for _ in range(200):
            text, rows = layout(c, try_mode, lower, spread, keep)
            if try_mode:
                return text
            canvas = pdbox.parse(name, text)[0]
            pdbox.io_counts(canvas)
            hit = [k for a, _, k, _ in pdbox.wire_hits(canvas) if a in rows]
            if not hit:
                break
            if [k for k in hit if k in rows]:
                spread += 2
            else:
                lower += 10
        if pdbox.window(text.split("\n")[0])[3] <= pdbox.MAX_H:
            break
    return text


def message_rows(msgs, x0, y, spread, width, step=0):
    """The rows of a column of messages from x0 y in a window width wide: a
    message and its comment beside it, or below it when there is no room;
    each row step pixels further right; and where the column ends."""
    rows = []
    for r, entry in enumerate(msgs):
        y += spread if r else 0
        x = x0 + step * r
        text, comment = entry[0], prose(entry[1])
        ext = extent("msg", x, y, text)
        cx = ext.x2 + 10
        cols = (width - 16 - cx) // 7
        if cols >= 16:
            rows.append(("msg", x, y, text, entry))
            rows.append(("text", cx, ext.y1, comment, cols))
            y = max(ext.y2, extent("text", cx, ext.y1, comment, cols).y2) + 8
        else:
            rows.append(("msg", x, y, text, entry))
            rows.append(("text", x + 20, ext.y2 + 4, comment, 46))
            y = extent("text", x + 20, ext.y2 + 4, comment, 46).y2 + 8
    return rows, y


def more_messages(msgs):
    """A subpatch [pd more-messages] of the messages that do not fit: its
    lines, and its outlets' (target, inlet) from left to right."""
    outs = []
    for e in msgs:
        t = (e[3] if len(e) > 3 else "m", e[2] if len(e) > 2 else 0)
        if t not in outs:
            outs.append(t)
    # each row further right than the one above: the wires to the outlets
    # at the bottom left pass by the rows below
    rows, y = message_rows(msgs, 60 + 60 * (len(outs) - 1), 42, 0, 600, 14)
    rows.insert(0, ("text", 18, 14, "more messages (click them): each goes out to the example of the help patch", 80))
    body, n = [], 0
    for row in rows:
        if row[0] == "msg":
            body.append("#X msg %d %d %s;" % (row[1], row[2], esc(row[3])))
        else:
            body.append("#X text %d %d %s, f %d;" % (row[1], row[2], esc(row[3]), row[4]))
    wires = []
    k = len(body)
    for i, t in enumerate(outs):
        body.append("#X obj %d %d outlet;" % (18 + 60 * i, y + 20))
    for r, row in enumerate(rows):
        if row[0] == "msg":
            e = row[4]
            t = (e[3] if len(e) > 3 else "m", e[2] if len(e) > 2 else 0)
            wires.append("#X connect %d 0 %d 0;" % (r, k + outs.index(t)))
    lines = ["#N canvas 140 140 600 %d more-messages 0;" % (y + 60)] + body + wires
    return lines, outs


def layout(c, try_mode, lower, spread, keep=None):
    """The patch's text, with the message column lowered by lower and spread
    pixels more between its rows, keep of its messages in the column and the
    others in a subpatch; and the boxes of the column (their numbers)."""
    p = Patch()
    # header
    # the header's outline stays inside the window: pd-gui scrolls otherwise
    p.raw("#X obj 1 1 cnv 1 %d 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;" % (W - 2))
    x = 18
    for name in c.get("header", c["names"]):
        # a text stands for an object that cannot be made at load (a window)
        if name.startswith("text:"):
            name = name[5:]
            p.add("text", x, 12, name)
            x = extent("text", x, 12, name).x2 + 14
        else:
            p.add("obj", x, 12, name)
            x = extent("obj", x, 12, name).x2 + 14
    p.add("text", x + 6, 13, "- " + c["summary"], (W - x - 26) // 7)
    does = prose(c["does"])
    p.add("text", 18, 58, does, 104)
    # the body starts below the description, however many lines it takes
    body = max(100, extent("text", 18, 58, does, 104).y2 + 16)
    shift = body - 100
    items, wires = example_items(c)
    with_answers(c, items, wires)
    # messages and attributes, right column, from lower down when their
    # wires would cross the example's boxes
    targets = {(e[3] if len(e) > 3 else "m") for e in c.get("msgs", [])}
    y = body + lower
    msgs = c.get("msgs", [])
    keep = len(msgs) if keep is None else keep
    rows = []
    if msgs:
        p_label = ("text", MSG_X, y, "messages and attributes (click them):")
        rows.append(p_label)
        y += 24
    more, y = message_rows(msgs[:keep], MSG_X, y, spread, W)
    rows += more
    if keep < len(msgs):
        y += spread
        sub, outs = more_messages(msgs[keep:])
        rows.append(("sub", MSG_X, y, sub, outs))
        note = "<- more (click it to open them)"
        ext = extent("obj", MSG_X, y, "pd more-messages")
        rows.append(("text", ext.x2 + 10, y, note, 34))
        y = ext.y2 + 8
    # every box the messages are wired to lies below the last of them, so
    # that no wire runs back up across the example
    if targets:
        top = min(it[3] for it in items if it[0] in targets) + shift
        need = y + 16 - top
        if need > 0:
            for it in items:
                if it[3] + shift >= top:
                    it[3] += need
    p.add("text", 18, body, "example:")
    ids = {}
    bottom = body
    for ident, kind, bx, by, text, cols in items:
        by += shift
        if kind == "floatatom":
            ids[ident] = p.raw("#X floatatom %d %d 5 0 0 0 - - - 0;" % (bx, by))
            bottom = max(bottom, by + 19)
        elif kind == "symbolatom":
            ids[ident] = p.raw("#X symbolatom %d %d 10 0 0 0 - - - 0;" % (bx, by))
            bottom = max(bottom, by + 19)
        elif kind == "text":
            text = prose(text)
            cols = cols or max(12, (LEFT_END - bx - 3) // 7)
            ids[ident] = p.add("text", bx, by, text, cols)
            bottom = max(bottom, extent("text", bx, by, text, cols).y2)
        elif kind == "obj" and re.match(r"pd \S+$", text):
            # a subpatch box, as the host saves it: an empty canvas
            p.raw("#N canvas 100 80 450 300 %s 0;" % text[3:], counts=False)
            ids[ident] = p.raw("#X restore %d %d %s;" % (bx, by, esc(text)))
            bottom = max(bottom, extent(kind, bx, by, text).y2)
        else:
            ids[ident] = p.add(kind, bx, by, text, cols)
            bottom = max(bottom, extent(kind, bx, by, text, cols).y2)
    starts = [ids[it[0]] for it in items if it[1] == "msg"]
    column = set()
    for row in rows:
        if row[0] == "msg":
            entry = row[4]
            b = p.add("msg", row[1], row[2], row[3])
            starts.append(b)
            p.wire(b, 0, ids[entry[3] if len(entry) > 3 else "m"], entry[2] if len(entry) > 2 else 0)
            column.add(b)
        elif row[0] == "sub":
            for line in row[3]:
                p.raw(line, counts=False)
            b = p.raw("#X restore %d %d pd more-messages;" % (row[1], row[2]))
            for k, (target, inlet) in enumerate(row[4]):
                p.wire(b, k, ids[target], inlet)
            column.add(b)
        else:
            column.add(p.add(*row))
    for a, o, b, i in wires:
        p.wire(ids[a], o, ids[b], i)
    ref_y = max(bottom, y) + 24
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
            it = ref_prose(it)
            p.lines.append("#X text 30 %d %s, f 84;" % (ry, esc(it)))
            ry = extent("text", 30, ry, it, 84).y2 + 8
        ry += 12
    p.lines[head_at] = "#N canvas 120 120 660 %d reference 0;" % (ry + 20)
    sub = p.raw("#X restore 18 %d pd reference;" % ref_y)
    sub_ext = extent("obj", 18, ref_y, "pd reference")
    note = "<- inlets, outlets, arguments, messages, errors"
    p.add("text", sub_ext.x2 + 10, ref_y, note, 40)
    last = extent("text", sub_ext.x2 + 10, ref_y, note, 40).y2
    p.add("text", 520, ref_y, "see also:")
    sx, sy = 520, ref_y + 24
    for s in [s for s in c.get("see", []) if s.split()[0] not in c["names"]]:
        ext = extent("obj", sx, sy, s)
        if ext.x2 > W - 10 and sx > 520:
            sx, sy = 520, sy + 30
            ext = extent("obj", sx, sy, s)
        p.add("obj", sx, sy, s)
        last = max(last, ext.y2)
        sx = ext.x2 + 12
    last += 20
    # the version is the library's to tell (about.pd asks it), not a copy here
    lines, links, last = footer(18, last, "/".join([".."] * (1 + name.count("/"))))
    first = p.n
    for line in lines:
        p.raw(line, counts=False)
    p.n = first + 4     # two messages, the comment and the subpatch
    for a, b in links:
        p.wire(first + a, 0, first + b, 0)
    height = last + 20
    if try_mode and not c.get("no_try"):
        lb = p.add("obj", 700, 60, "loadbang")
        for s in starts:
            p.wire(lb, 0, s, 0)
    head = "#N canvas 80 60 %d %d 12;" % (W, height)
    return "\n".join([head] + p.lines + p.wires) + "\n", column


def help_file(folder, name):
    return os.path.join(folder, name + "-help.pd")


def write(classes, folder):
    try_mode = os.environ.get("VEXA_HELP_TRY") == "1"
    for c in classes:
        path = help_file(folder, c["names"][0])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(help_patch(c, try_mode))
