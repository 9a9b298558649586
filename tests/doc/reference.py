"""reference.py BUILD_DIR PLUGIN_DIR SANITIZED SOURCE_DIR

Holds the reference subpatch of every help patch against what the library's
registry says of the class (through the vexa_doc_names plug-in) and against
the box of the help patch's header, made in the host:
- Inlets: and Outlets: number their entries "0 - ...", "1 - ..." (or say
  "none"); "N ... -" stands for N and any more. The counts are the header
  box's.
- Messages and attributes: each entry starts with what it is about, before
  " - ": a selector with its arguments, or several joined by " / " or ",".
  Every method of the left inlet and every attribute has an entry, and every
  entry names a method or an attribute. Words that are no selector: number
  (float), <anything> (any selector), "list of ...".
- A method of another inlet is named in that inlet's entry."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfile  # noqa: E402

build, plugin, sanitized, src = sys.argv[1:5]
build, plugin = os.path.abspath(build), os.path.abspath(plugin)
docs = os.path.join(src, "doc", "flow_classes")
INLET_ANY, INLET_NONE = -1, -2
KINDS = {"bang", "float", "symbol", "list", "grid", "anything", "pointer"}
# selectors of the runtime's own plumbing, never sent by a user
PLUMBING = {"___get"}
# words of an entry that mean a selector
WORDS = {"number": "float", "numbers": "float", "floats": "float", "symbols": "symbol", "lists": "list",
         "grids": "grid", "bangs": "bang", "message": "anything", "messages": "anything"}
# what Pd itself sends where a class has no method of that kind: a float or a
# symbol goes to the list method, a list of one atom to the float or symbol one
SAME = {"float": {"list"}, "symbol": {"list"}, "list": {"float", "symbol"}}

fail = 0


def bad(msg):
    global fail
    print("FAIL: " + msg)
    fail = 1


out, faults = pdfile.ask_library(build, plugin, sanitized)
for f in faults:
    bad("asking the library for its classes: " + f)
classes = {}  # class name -> record
names = {}  # every name -> class name
for line in out.splitlines():
    w = line.split()
    if not w:
        continue
    if w[0] == "vexa-class" and len(w) == 4:
        names[w[1]] = w[2]
        classes.setdefault(w[2], {"help": w[3], "methods": set(), "attrs": set(), "io": None})
    elif w[0] == "vexa-io" and len(w) == 4:
        classes[w[1]]["io"] = (int(w[2]), int(w[3]))
    elif w[0] == "vexa-method" and len(w) == 4:
        classes[w[1]]["methods"].add((int(w[2]), w[3]))
    elif w[0] == "vexa-attr" and len(w) == 3:
        classes[w[1]]["attrs"].add(w[2])
if len(classes) < 50:
    print(out)
    bad("the library named too few classes")
    sys.exit(1)

# The header boxes, as the host makes them: one run opens every help patch.
by_help = {}
for cls, rec in classes.items():
    by_help.setdefault(rec["help"], []).append(cls)
args = ["-path", plugin, "-lib", "vexa_doc_click"]
helps = sorted(h for h in by_help if os.path.exists(os.path.join(docs, h + "-help.pd")))
for h in helps:
    args += ["-open", os.path.join(docs, h + "-help.pd")]
for h in helps:
    args += ["-send", "vexa-doc boxes pd-%s-help.pd" % os.path.basename(h)]
args += ["-send", "pd quit"]
boxes_out, rc = pdfile.run_pd(build, sanitized, 300, args, main="vexa", cwd="/tmp")
for f in pdfile.host_faults(boxes_out, rc):
    bad("opening the help patches: " + f)
live = {}  # help name -> [(kind, x, y, nin, nout, class, text)]
order = iter(helps)
current = None
seen_index = -1
for line in boxes_out.splitlines():
    m = re.match(r"^vexa-box (\d+) (\S+) (-?\d+) (-?\d+) (\d+) (\d+) (\S+) ?(.*)$", line)
    if not m:
        continue
    i = int(m.group(1))
    if i <= seen_index or current is None:
        current = next(order)
    seen_index = i
    live.setdefault(current, []).append((m.group(2), int(m.group(3)), int(m.group(4)), int(m.group(5)),
                                         int(m.group(6)), m.group(7), m.group(8)))


def count(entries, what, help_name):
    """(n, open): n numbered entries, open if the last one's numbers run on
    ("N ...", "1 ... n", "k"); None if an entry has no numbers."""
    if entries == ["none"] or entries == []:
        return 0, False
    n, more = 0, False
    for e in entries:
        head = e.split(" - ", 1)[0] if " - " in e else ""
        nums = [w for w in re.split(r",? ", head) if w]
        if not nums or not re.match(r"^(\d+|[a-z])$", nums[0]):
            bad("%s: %s entry does not start with its numbers (\"N - ...\"): %s" % (help_name, what, e))
            return None
        for w in nums:
            if re.match(r"^\d+$", w):
                if int(w) != n:
                    bad("%s: %s entry %d is numbered %s" % (help_name, what, n, w))
                n += 1
            else:
                more = True  # ... or a letter: as many as the box has
    return n, more


def selectors_of(entry):
    """What a Messages entry is about: the selectors it names."""
    head = entry.split(" - ", 1)[0]
    got = set()
    for alt in re.split(r" / |, ", head):
        alt = alt.strip()
        if not alt:
            continue
        word = alt.split()[0]
        if word.startswith("<"):
            got.add("anything")
        else:
            got.add(WORDS.get(word.rstrip(":"), word.rstrip(":")))
    return got


for h in sorted(by_help):
    path = os.path.join(docs, h + "-help.pd")
    if not os.path.exists(path):
        continue  # help_names.sh fails on that
    top = pdfile.read(path)
    refs = [c for c in top.children if c.name == "reference"]
    if len(refs) != 1:
        bad("%s: no reference subpatch" % h)
        continue
    sec = pdfile.sections(refs[0])
    clss = by_help[h]
    # the class a header box is made of
    header = [b for b in live.get(h, []) if b[0] == "obj" and b[2] == 12 and names.get(b[6].split()[0]) in clss]
    if not header:
        rec_io = [classes[c]["io"] for c in clss]
        nin, nout = rec_io[0]
    else:
        nin, nout = header[0][3], header[0][4]
    for what, entries, real in (("Inlets:", sec["Inlets:"], nin), ("Outlets:", sec["Outlets:"], nout)):
        c = count(entries, what, h)
        if c is None:
            continue
        n, more = c
        if (more and real + 1 < n) or (not more and real != n):
            bad("%s: %s lists %d%s, the box [%s] has %d" % (h, what, n, " or more" if more else "",
                                                           header[0][6] if header else clss[0], real))
    # data kinds (bang float symbol list grid anything) at every inlet: its
    # Inlets entry names them; named selectors of the left inlet and the
    # attributes: the Messages entries
    methods, attrs, kinds, others = set(), set(), {}, {}
    for c in clss:
        attrs |= classes[c]["attrs"]
        for inlet, sel in classes[c]["methods"]:
            if sel in PLUMBING:
                continue
            if inlet == INLET_NONE and sel != "anything":
                continue
            if sel in KINDS:
                kinds.setdefault(max(inlet, 0), set()).add(sel)
            elif inlet in (0, INLET_ANY):
                methods.add(sel)
            else:
                others.setdefault(inlet, set()).add(sel)
    documented = set()
    for e in sec["Messages and attributes:"]:
        if e != "none":
            documented |= selectors_of(e)
    wanted = methods | attrs
    for inlet, sels in others.items():
        entry = " ".join(e for e in sec["Inlets:"] if re.match(r"^%d\b" % inlet, e))
        for sel in sels:
            if sel in documented:
                wanted.add(sel)
            elif not re.search(r"\b%s\b" % re.escape(sel), entry):
                bad("%s: inlet %d takes %s: neither its entry nor the messages say so" % (h, inlet, sel))
    if not attrs:
        wanted.discard("get")  # the base record's get answers nothing then
        documented.discard("get")
    named_kinds = documented & KINDS
    documented -= KINDS
    for s in sorted(wanted - documented):
        bad("%s: the reference has no entry for %s (a %s of the class)" % (h, s, "attribute" if s in attrs else "method"))
    for s in sorted(documented - wanted):
        bad("%s: the reference names %s, which the class has no method or attribute for" % (h, s))
    all_kinds = set().union(*kinds.values()) if kinds else set()
    for k in list(all_kinds):
        all_kinds |= SAME.get(k, set())
    for s in sorted(named_kinds - all_kinds - {"anything"}):
        bad("%s: the reference names %s, which no inlet takes" % (h, s))
    inl = sec["Inlets:"]
    for inlet, sels in sorted(kinds.items()):
        entry = next((e for e in inl if re.match(r"^%d( \.\.\.)? - " % inlet, e)), None)
        if entry is None:
            entry = next((e for e in inl if re.match(r"^(\d+) \.\.\. - ", e) and int(e.split()[0]) <= inlet), None)
        if entry is None:
            continue  # counted above
        said = set(WORDS.get(w, w) for w in re.findall(r"[A-Za-z_][\w.]*", entry.split(" - ", 1)[1]))
        if inlet == 0:
            said |= named_kinds  # the left inlet's kinds may be in the messages
        for k in list(said):
            said |= SAME.get(k, set())
        if "grid" in said:
            said |= {"float", "list"}  # a number or a list is a grid too
        if "anything" in said:
            said |= KINDS
        for s in sorted(sels - said):
            bad("%s: inlet %d takes %s, its entry does not say so: %s" % (h, inlet, s, entry))
print("%d help patches held against the registry" % len(helps))
sys.exit(fail)
