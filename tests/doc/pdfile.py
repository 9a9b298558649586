"""What the documentation tests read of a patch file, and how they run the host.

read(path) gives the patch's canvases; each has its boxes in file order (the
index the host gives them), a box being (kind, x, y, text) with the text as
the user sees it (no escapes, no width suffix) and kind one of obj msg text
floatatom symbolatom listbox, a subpatch being an obj whose box text is
"pd NAME" and whose canvas follows in the list."""
import os
import re
import subprocess

BOX_KINDS = ("obj", "msg", "text", "floatatom", "symbolatom", "listbox")


def records(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    return [r.strip() for r in re.split(r"(?<!\\);\s*\n", text) if r.strip()]


def unescape(s):
    s = re.sub(r",\s*f \d+$", "", s.strip())
    s = s.replace("\\,", ",").replace("\\;", ";").replace("\\$", "$")
    return re.sub(r"\s+([,;])", r"\1", s).strip()


class Canvas:
    def __init__(self, head, parent=None):
        self.head = head.split()
        self.boxes = []
        self.wires = []
        self.parent = parent
        self.children = []

    @property
    def name(self):
        return self.head[6] if len(self.head) > 7 else ""


def read(path):
    """The top canvas; its subpatches are in .children, in file order."""
    top = None
    stack = []
    for r in records(path):
        words = r.split(None, 4)
        if r.startswith("#N canvas"):
            c = Canvas(r, stack[-1] if stack else None)
            if stack:
                stack[-1].children.append(c)
            else:
                top = c
            stack.append(c)
        elif r.startswith("#X restore"):
            done = stack.pop()
            rest = r.split(None, 4)
            stack[-1].boxes.append(("obj", int(rest[2]), int(rest[3]), unescape(rest[4]) if len(rest) > 4 else "", done))
        elif len(words) >= 4 and words[0] == "#X" and words[1] in BOX_KINDS:
            kind = words[1]
            text = words[4] if len(words) > 4 else ""
            if kind in ("floatatom", "symbolatom", "listbox"):
                text = ""
            stack[-1].boxes.append((kind, int(words[2]), int(words[3]), unescape(text), None))
        elif r.startswith("#X connect"):
            stack[-1].wires.append(tuple(int(v) for v in r.split()[2:6]))
    return top


def walk(c):
    yield c
    for k in c.children:
        yield from walk(k)


def comments(c):
    """Every comment of the patch and its subpatches, as the user reads it."""
    return [b[3] for k in walk(c) for b in k.boxes if b[0] == "text"]


def run_pd(build, sanitized, limit, args, cwd=None, main="vexa"):
    """The host in batch mode as tests/run_pd.sh runs it; its console."""
    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ)
    env["VEXA_MAIN_LIB"] = main
    p = subprocess.run(["bash", os.path.join(here, "..", "run_pd.sh"), build, str(sanitized), str(limit)] + args,
                       cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return p.stdout.decode("utf-8", "replace"), p.returncode


SANITIZER = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer")


def host_faults(out, rc):
    """What makes any run fail: a timeout, a sanitizer report, a host check."""
    faults = []
    if rc in (124, 137):
        faults.append("timeout")
    if SANITIZER.search(out):
        faults.append("sanitizer report")
    if "consistency check failed" in out:
        faults.append("the host found an inconsistency")
    return faults


# The headings of a help patch's reference subpatch.
SECTIONS = ("Inlets:", "Outlets:", "Arguments:", "Messages and attributes:", "Errors you may meet:")


def sections(ref):
    """The texts of a reference subpatch under each heading, top to bottom."""
    got = {s: [] for s in SECTIONS}
    cur = None
    for kind, x, y, text, _ in sorted(ref.boxes, key=lambda b: b[2]):
        if kind != "text":
            continue
        if text in SECTIONS:
            cur = text
        elif cur:
            got[cur].append(text)
    return got


def ask_library(build, plugin, sanitized):
    """What the plug-in vexa_doc_names (loaded instead of the library) says of
    its classes, and the faults of that run."""
    out, rc = run_pd(build, sanitized, 60, ["-path", plugin, "-lib", "vexa_doc_names", "-send", "pd quit"], main="")
    return out, host_faults(out, rc)
