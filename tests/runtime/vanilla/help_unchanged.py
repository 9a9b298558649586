"""help_unchanged.py BUILD_DIR PLUGIN_DIR SANITIZED REFERENCE_DIR CHUNK CHUNKS

Loading the library leaves Pd as it is: each of Pd's own reference help
patches (those of REFERENCE_DIR whose place in the sorted list is CHUNK
modulo CHUNKS) runs twice, in the host without the library and with it. Each
run clicks every message box of the patch and its subpatches in turn, a
quarter of a second of logical time apart, as a user in run mode would (the
click plug-in vexa_doc_click), then has the host save the patch. The two
consoles must show the same lines and the two saved patches must be the
same file.

What differs between two runs of the host alone is no change: the lines
below are normalised or left out in both runs alike (NONDETERMINISTIC and
normalise()), and the patches of SKIPPED are not run."""
import os
import re
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "doc"))
import pdfile  # noqa: E402

# Patches whose clicks reach outside the run or its logical clock: the
# network objects connect to ports that other tests may hold at the same
# time; the sound file streamers read and write through a thread of their
# own, whose errors come when that thread gets to them in real time.
SKIPPED = {
    "netsend-help.pd": "connects to network ports",
    "netreceive-help.pd": "listens on network ports",
    "writesf~-help.pd": "writes its file through a thread of its own",
    "readsf~-help.pd": "reads its file through a thread of its own",
}
# Patches that the host alone runs for a minute when the sanitizer runtime
# checks its memory: left out of the sanitizer build, which adds nothing to
# what the plain build compares there.
SLOW_CHECKED = {
    "soundfiler-help.pd": "the host's own sound file writing, checked by the sanitizer",
}
# Some patches write and read files in /tmp, which every run shares: their
# copies use a folder of the run instead.
TMP = re.compile(r"(?<=[ \"])/tmp\b")
# A box that quits the host ends the run before the rest is clicked: not clicked.
QUITS = re.compile(r"\b(verify)?quit\b")

# In batch mode the clock is logical and [random] seeds alike in every run,
# so the console of one run of the host alone is the console of the next
# (two runs of every patch here compare equal). What still depends on the
# machine is normalised in both runs alike: the folder the runs work in
# (the same one for both) and memory addresses, and the window ids made
# from them, and the times [file stat] reads of the files a run writes.
# [realtime] and [cputime] show only in number boxes, whose values no
# console or saved patch holds.
NONDETERMINISTIC = [
    (re.compile(r"\b([amc]time)( -?\d+)+"), r"\1 <time>"),
    (re.compile(r"0x[0-9a-fA-F]+"), "0x<address>"),
    (re.compile(r"\.x[0-9a-fA-F]{6,}"), ".x<address>"),
]

build, plugin, sanitized, refdir, chunk, chunks = sys.argv[1:7]
build, plugin, refdir = os.path.abspath(build), os.path.abspath(plugin), os.path.abspath(refdir)
chunk, chunks = int(chunk), int(chunks)
GAP = 250  # ms of logical time between clicks


def normalise(text, work):
    out = []
    for line in text.splitlines():
        line = line.replace(work, "<work>")
        for pat, rep in NONDETERMINISTIC:
            line = pat.sub(rep, line)
        out.append(line)
    return out


def clicks(patch):
    """(canvas receive name, box index) of every message box, in file order."""
    top = pdfile.read(patch)
    name = os.path.basename(patch)
    names = [c.name for c in pdfile.walk(top)]
    got = []
    for c in pdfile.walk(top):
        if c is not top and (not c.name or names.count(c.name) > 1):
            continue  # a subpatch the host cannot find by name
        cname = "pd-" + name if c is top else "pd-" + c.name
        got += [(cname, i) for i, b in enumerate(c.boxes) if b[0] == "msg" and not QUITS.search(b[3])]
    return got


def run(patch, with_library, work):
    """The console (normalised) and the saved patch of one run."""
    tree = os.path.join(work, "doc")
    shutil.copytree(refdir, tree)
    os.mkdir(os.path.join(work, "tmp"))
    for f in os.listdir(tree):
        if f.endswith(".pd"):
            path = os.path.join(tree, f)
            text = open(path, encoding="utf-8", errors="surrogateescape").read()
            if TMP.search(text):
                open(path, "w", encoding="utf-8", errors="surrogateescape").write(TMP.sub(work + "/tmp", text))
    saved = os.path.join(work, "saved")
    os.mkdir(saved)
    name = os.path.basename(patch)
    sends = []
    t = 0
    for cname, i in clicks(patch):
        t += GAP
        sends += ["-send", "vexa-doc at %d vexa-doc click %s %d" % (t, cname, i)]
    t += GAP * 4
    sends += ["-send", "vexa-doc at %d pd-%s savetofile %s %s" % (t, name, name, saved)]
    sends += ["-send", "vexa-doc quit %d" % (t + GAP)]
    args = ["-path", plugin, "-lib", "vexa_doc_click", "-open", os.path.join(tree, name)] + sends
    out, rc = pdfile.run_pd(build, sanitized, 240, args, cwd=work, main="vexa" if with_library else "")
    try:
        text = open(os.path.join(saved, name), encoding="utf-8", errors="replace").read()
    except OSError:
        text = None
    return out, rc, text


# What the library prints when it loads, before any patch: no line of Pd's.
def library_banner(work):
    out, rc = pdfile.run_pd(build, sanitized, 60, ["-send", "pd quit"], cwd=work)
    return out.splitlines()


patches = sorted(p for p in os.listdir(refdir) if p.endswith(".pd"))
mine = [p for k, p in enumerate(patches) if k % chunks == chunk]
if not patches:
    print("FAIL: no help patch in " + refdir)
    sys.exit(1)
fail = 0
top = tempfile.mkdtemp()
try:
    banner = library_banner(top)
    for p in mine:
        if p in SKIPPED or (sanitized == "1" and p in SLOW_CHECKED):
            print("skipped %s: %s" % (p, SKIPPED.get(p) or SLOW_CHECKED[p]))
            continue
        results = []
        host_fault = False
        for with_library in (False, True):
            # the same folder for both runs: paths print alike
            work = os.path.join(top, "w")
            shutil.rmtree(work, ignore_errors=True)
            os.mkdir(work)
            out, rc, saved = run(os.path.join(refdir, p), with_library, work)
            lines = out.splitlines()
            # The host's own faults the sanitizer finds (one box of list-help
            # makes [list store] read past its memory): the host alone shows
            # them as well, the runs are compared up to them.
            report = next((i for i, l in enumerate(lines) if pdfile.SANITIZER.search(l)), None)
            if report is not None:
                lines = lines[:max(0, report - 1)] + ["<the sanitizer reports a fault>"]
            for f in pdfile.host_faults(out, rc):
                if f == "sanitizer report" and (not with_library or host_fault):
                    continue
                print("FAIL: %s %s the library: %s" % (p, "with" if with_library else "without", f))
                fail = 1
            if not with_library:
                host_fault = report is not None
            if with_library:
                if lines[:len(banner)] != banner:
                    print("FAIL: %s: the library's start differs from its start alone" % p)
                    fail = 1
                lines = lines[len(banner):]
            results.append((normalise("\n".join(lines), work), saved))
        (host, host_saved), (lib, lib_saved) = results
        if "vexa_doc_click: can't load library" in "\n".join(host):
            print("\n".join(host))
            print("FAIL: the click plug-in does not load")
            sys.exit(1)
        if host != lib:
            import difflib
            print("FAIL: %s prints otherwise with the library (- without, + with):" % p)
            sys.stdout.writelines(l + "\n" for l in difflib.unified_diff(host, lib, lineterm="", n=1))
            fail = 1
        if host_fault:
            print("the host alone fails in %s: compared up to its fault" % p)
        elif host_saved is None:
            print("FAIL: %s: the host alone did not save the patch" % p)
            fail = 1
        elif host_saved != lib_saved:
            print("FAIL: %s is saved otherwise with the library" % p)
            fail = 1
        if host == lib and host_saved == lib_saved:
            print("same: %s (%d lines, %d boxes clicked)" % (p, len(host), len(clicks(os.path.join(refdir, p)))))
finally:
    shutil.rmtree(top, ignore_errors=True)
sys.exit(fail)
