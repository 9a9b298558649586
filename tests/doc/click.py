"""click.py BUILD_DIR PLUGIN_DIR SANITIZED PATCH.pd

Clicks every message box of a help patch or an example (and of its
subpatches) alone, each on a freshly opened copy of the patch, as a user in
run mode would, and lets half a second of logical time pass. Fails on a
timeout, a sanitizer report, or an error line that the click adds to what
opening the patch prints and that no comment of the patch announces.

A message box that is fed by a wire and has $ in it is a template that what
arrives fills in, no box to click: it is left out. Not so when every wire
into it comes from an outlet that only ever sends a bang (a [loadbang], a
[bng], a [t b] outlet, a [bang( box ...): nothing arrives that could fill
its $ in, so it fails by a wire as it fails by a click, and it is clicked.

A comment announces an error by quoting it: "no such canvas". In a quote,
... and <a placeholder> stand for any text."""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfile  # noqa: E402

build, plugin, sanitized, patch = sys.argv[1:5]
build, plugin = os.path.abspath(build), os.path.abspath(plugin)
patch = os.path.abspath(patch)
# the folder the patch belongs to (doc/ or examples/; a test's own patch:
# its folder), copied: a click may write files beside the patch, and the
# help patches find what they ship with relative to themselves
folder = os.path.dirname(patch)
while os.path.basename(folder) not in ("doc", "examples") and folder != "/":
    folder = os.path.dirname(folder)
if folder == "/":
    folder = os.path.dirname(patch)
rel = os.path.relpath(patch, folder)


def announced_patterns(top):
    pats = []
    for t in pdfile.comments(top):
        for q in re.findall(r'"([^"]+)"', t):
            parts = re.split(r"\.\.\.|<[^>]*>", q)
            pats.append((q, re.compile(".*".join(re.escape(p.strip()) for p in parts))))
    return pats


def errors(out):
    """The error lines, without the host's pointer to the box."""
    got = []
    for line in out.splitlines():
        m = re.match(r"^error: (.*)$", line)
        if m and "... you might be able to track this down from the Find menu" not in line:
            got.append(m.group(1).strip())
    return got


BANGERS = {"loadbang", "bang", "b", "bng", "metro", "delay", "del", "until", "vx/tk_button", "vx/propertybang"}


def bang_only(box, outlet):
    """Whether outlet of box sends bangs and nothing else."""
    words = box[3].split()
    if not words:
        return False
    if box[0] == "msg":
        return box[3].strip() == "bang"
    if box[0] != "obj":
        return False
    cls, args = words[0], words[1:]
    if cls in BANGERS:
        return True
    if cls in ("t", "trigger"):
        return outlet < len(args) and args[outlet] in ("b", "bang")
    if cls in ("sel", "select"):
        # one outlet per value matched; the last passes the rest on
        return outlet < max(1, len(args))
    return False


def template(c, i):
    """A $ box that something arriving by a wire fills in."""
    ins = [w for w in c.wires if w[2] == i]
    return "$" in c.boxes[i][3] and any(not bang_only(c.boxes[w[0]], w[1]) for w in ins)


top = pdfile.read(patch)
name = os.path.basename(patch)
targets = []  # (canvas name, index, text)
for c in pdfile.walk(top):
    cname = "pd-" + name if c is top else "pd-" + c.name
    if c is not top and sum(1 for k in pdfile.walk(top) if k.name == c.name) > 1:
        continue
    for i, b in enumerate(c.boxes):
        if b[0] == "msg" and not template(c, i):
            targets.append((cname, i, b[3]))

pats = announced_patterns(top)
fail = 0
work = tempfile.mkdtemp()
try:
    def run(sends):
        tree = os.path.join(work, "t")
        shutil.rmtree(tree, ignore_errors=True)
        shutil.copytree(folder, tree)
        args = ["-path", plugin, "-lib", "vexa_doc_click", "-open", os.path.join(tree, rel)]
        for s in sends:
            args += ["-send", s]
        args += ["-send", "vexa-doc quit 500"]
        return pdfile.run_pd(build, sanitized, 60, args, cwd=work)

    base, rc = run([])
    if "vexa_doc_click: can't load library" in base:
        print(base)
        print("FAIL: the click plug-in does not load")
        sys.exit(1)
    for f in pdfile.host_faults(base, rc):
        print("FAIL: opening the patch: " + f)
        fail = 1
    before = errors(base)
    for cname, i, text in targets:
        out, rc = run(["vexa-doc click %s %d" % (cname, i)])
        for f in pdfile.host_faults(out, rc):
            print("FAIL: [%s( (box %d of %s): %s" % (text, i, cname, f))
            print(out)
            fail = 1
        got = errors(out)
        for e in before:
            if e in got:
                got.remove(e)
        for e in got:
            if e.startswith("vexa-doc:"):
                print("FAIL: the test could not click [%s(: %s" % (text, e))
                fail = 1
            elif not any(p.search(e) for q, p in pats):
                print('FAIL: [%s( (box %d of %s) prints an error no comment announces: "%s"' % (text, i, cname, e))
                fail = 1
        print("clicked [%s(%s" % (text, (": " + "; ".join(got)) if got else ""))
finally:
    shutil.rmtree(work, ignore_errors=True)
print("%d message boxes clicked" % len(targets))
sys.exit(fail)
