"""arguments.py BUILD_DIR PLUGIN_DIR SANITIZED SOURCE_DIR

Tries the Arguments: of every help patch's reference in the host, as a user
reading it would: a box with no arguments where the reference says that all
are optional (it must create) or that the first one is needed (it must not),
a box with each count of arguments the reference lists (it must create),
one argument more than it lists (it must not), one fewer than it needs (it
must not).

An entry "N) ..." is an argument; "N...) ..." any number of them from there
on; it is optional when it says "default" or "optional". Other entries
(a format, an expression, "none") are taken as they read: "none" is no
argument, any other text a form this test does not try.

The values tried are those of the help patch's own boxes of the class, then
the entry's "e.g. X" or "the word X", its "(default X)", the first of "a or b", then 0 (x
for a symbol).

A quoted error of "Errors you may meet:" is a message the library or the
host has: a format of the library's source (%d %s ... standing for any
value), or a string of the host's binary."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfile  # noqa: E402

build, plugin, sanitized, src = sys.argv[1:5]
build, plugin = os.path.abspath(build), os.path.abspath(plugin)
docs = os.path.join(src, "doc", "flow_classes")
fail = 0


def bad(msg):
    global fail
    print("FAIL: " + msg)
    fail = 1


out, faults = pdfile.ask_library(build, plugin, sanitized)
for f in faults:
    bad("asking the library for its classes: " + f)
names, helps = {}, {}  # name -> class; class -> help
for line in out.splitlines():
    w = line.split()
    if len(w) == 4 and w[0] == "vexa-class":
        names[w[1]] = w[2]
        helps[w[2]] = w[3]
if len(helps) < 50:
    print(out)
    bad("the library named too few classes")
    sys.exit(1)


def atoms(text):
    """A box's arguments, a parenthesised list being one."""
    got, depth, cur = [], 0, []
    for w in text.split():
        cur.append(w)
        depth += w.count("(") - w.count(")")
        if depth <= 0:
            got.append(" ".join(cur))
            cur, depth = [], 0
    if cur:
        got.append(" ".join(cur))
    return got


def spec_of(entries):
    """(lo, hi, [entry]) of numbered entries; hi None: any number; None: a
    form not tried."""
    if entries in ([], ["none"]):
        return 0, 0, []
    numbered = []
    for e in entries:
        m = re.match(r"^(\d+)(\.\.\.)?\) (.*)$", e)
        if m:
            numbered.append((int(m.group(1)), bool(m.group(2)), m.group(3)))
    if not numbered:
        return None
    lo, hi = 0, len(numbered)
    for i, (n, more, text) in enumerate(numbered):
        if n != i + 1:
            bad("argument entries numbered out of order: %s" % entries)
            return None
        if more:
            hi = None
        elif not re.search(r"default|optional", text, re.I):
            lo = i + 1
    return lo, hi, [t for _, _, t in numbered]


def value(i, entry, boxes):
    for b in boxes:
        if len(b) > i:
            return b[i]
    m = re.search(r"e\.g\. (\(.*?\)|[^\s,;]+)|the word (\w+)", entry)
    if m:
        return m.group(1) or m.group(2)
    m = re.search(r"\(default:? (-?[\d.]+|[a-z]\w*)\)", entry)
    if m:
        return m.group(1)
    m = re.match(r"^(\w+)(?: or \w+)+\b", entry)  # "in or out": one of the words
    if m:
        return m.group(1)
    return "x" if re.match(r"^symbols?\b", entry) else "0"


# the cases: (class name, arguments, should it create, why)
cases = []
errors = {}  # help -> [quoted error]
for cls, h in sorted(helps.items()):
    path = os.path.join(docs, h + "-help.pd")
    if not os.path.exists(path):
        continue  # help_names.sh fails on that
    top = pdfile.read(path)
    refs = [c for c in top.children if c.name == "reference"]
    if len(refs) != 1:
        continue  # reference.py fails on that
    sec = pdfile.sections(refs[0])
    # a quote ends before " - ", a comma or the end: it may hold quotes
    errors[h] = [q for e in sec["Errors you may meet:"] for q in re.findall(r'"(.+?)"(?= -|,|;|$| and | or )', e)]
    s = spec_of(sec["Arguments:"])
    if s is None:
        continue
    lo, hi, entries = s
    mine = {n for n, c in names.items() if c == cls}
    # the boxes of the class in the help (a header comment stands for a box
    # that cannot be made at load)
    boxes = [atoms(b[3])[1:] for k in pdfile.walk(top) for b in k.boxes
             if (b[0] == "obj" or (b[0] == "text" and b[2] <= 13 and k is top))
             and b[3].split() and b[3].split()[0] in mine]
    # the name the help shows first (the header's), else the class's own
    shown = next((b[3].split()[0] for b in top.boxes if b[0] == "obj" and b[2] == 12 and b[3].split()
                  and b[3].split()[0] in mine), cls)
    if any(b[0] == "text" and b[2] <= 13 and b[3].split()[0] in mine for b in top.boxes if b[3].split()):
        continue  # a window the box opens: not made in a test
    for b in boxes:
        if len(b) < lo or (hi is not None and len(b) > hi):
            bad("%s: a box of the help has %d arguments, the reference lists %d%s" %
                (h, len(b), lo, " or more" if hi is None else " to %d" % hi))
    vals = [value(i, e, boxes) for i, e in enumerate(entries)]
    for n in range(0, (hi if hi is not None else len(entries)) + 1):
        if n >= lo or n == lo - 1:
            cases.append((shown, vals[:n], n >= lo, h))
    if hi is not None:
        cases.append((shown, vals + ["0"], False, h))

# One patch holds every case, each followed by a box no class makes: its
# "couldn't create" marks where the case's messages end.
MARK = "vexa_case_end_"
work = tempfile.mkdtemp()
patch = os.path.join(work, "cases.pd")
with open(patch, "w") as f:
    f.write("#N canvas 0 0 400 400 12;\n")
    for i, (name, args, _, _) in enumerate(cases):
        text = " ".join([name] + args).replace("$", "\\$").replace(",", " \\,").replace(";", " \\;")
        f.write("#X obj 10 %d %s;\n" % (10 + i, text))
        f.write("#X obj 10 %d %s%d;\n" % (10 + i, MARK, i))
out, rc = pdfile.run_pd(build, sanitized, 300, ["-path", plugin, "-lib", "vexa_doc_click", "-open", patch,
                                                "-send", "vexa-doc boxes pd-cases.pd", "-send", "pd quit"],
                        cwd=work)
for f in pdfile.host_faults(out, rc):
    bad("creating the boxes: " + f)
made = {}
for line in out.splitlines():
    m = re.match(r"^vexa-box (\d+) obj -?\d+ -?\d+ \d+ \d+ (\S+)", line)
    if m:
        made[int(m.group(1))] = m.group(2) != "text"
said, lines = {}, []
for line in out.splitlines():
    m = re.match(r"^(?:verbose\(\d\): )?%s(\d+)$" % MARK, line)
    if m:
        said[int(m.group(1))] = [l for l in lines if l.startswith("error: ")]
        lines = []
    elif not line.startswith("vexa-box"):
        lines.append(line)
for i, (name, args, want, h) in enumerate(cases):
    got = made.get(2 * i)
    if got is None:
        bad("case %d [%s] not listed by the host" % (i, " ".join([name] + args)))
        continue
    if got != want:
        why = "; ".join(said.get(i, [])) or "no error"
        bad("%s: [%s] %s, the reference's Arguments: say it %s (%s)" %
            (h, " ".join([name] + args), "creates" if got else "fails", "should" if want else "should not", why))

# The quoted errors: formats of the library's source, strings of the host.
formats = []
for root, _, files in os.walk(os.path.join(src, "src")):
    for fn in files:
        if fn.endswith((".cpp", ".hpp", ".c", ".h")):
            text = open(os.path.join(root, fn), encoding="utf-8", errors="replace").read()
            for lit in re.findall(r'"((?:[^"\\\n]|\\.)*)"', text):
                if len(lit) >= 4:
                    formats.append(lit.replace('\\"', '"').replace("\\n", ""))
pd_bin = subprocess.run(["sh", "-c", "strings -n 4 \"$(readlink -f \"$(command -v pd)\")\""],
                        stdout=subprocess.PIPE).stdout.decode("utf-8", "replace").splitlines()
# strings(1) may glue a byte or two of what precedes a text to it
pd_bin = [re.sub(r"^[^A-Za-z%(\"'\[]{1,3}(?=[A-Za-z%])", "", s) for s in pd_bin]


def flat(s):
    # a comment cannot hold a comma without blanks around it
    return re.sub(r"\s*([,;])\s*", r"\1 ", s).strip()


literals = [flat(s) for s in formats + pd_bin]
CONVERSION = r"%[-+ #0-9.*]*(?:l|ll|z|h)?[dioufgeGxXscp]"
pats = []
for lit in literals:
    parts = re.split(CONVERSION, lit)
    if len("".join(parts).strip()) < 4:
        continue
    pats.append((lit, re.compile(r".*?".join(re.escape(p) for p in parts))))
for h, qs in sorted(errors.items()):
    for q in qs:
        q = flat(q)
        # a placeholder of the quote (... or <a name>) stands for what the
        # message fills in; the quote may be a message, its start (ending
        # in ...) or a part of one
        parts = [p.strip() for p in re.split(r"\.\.\.|<[^>]*>", q)]
        qre = re.compile(r".*".join(re.escape(p) for p in parts))
        head = q[:-3].strip() if q.endswith("...") else None
        ok = any(p.fullmatch(q) for _, p in pats) or any(qre.search(lit) for lit in literals)
        if not ok and head:
            # the start of a message: the head is what a prefix of a format gives
            for lit, _ in pats:
                cut = [m.start() for m in re.finditer(CONVERSION, lit)] + [len(lit)]
                if any(re.fullmatch(r".*?".join(re.escape(x) for x in re.split(CONVERSION, lit[:k])) + ".*", head)
                       for k in cut):
                    ok = True
                    break
        if not ok:
            bad("%s: the error \"%s\" is no message the library or the host prints" % (h, q))
print("%d creations tried" % len(cases))
sys.exit(fail)
