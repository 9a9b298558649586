"""keys_same.py BUILD_DIR SANITIZED

Keys in the real pd-gui under Xvfb, once in the host alone and once with the
library, which loads the key hook (same/vexa_keys_same-plugin.tcl presses
and releases them in same/keys_same.pd, a marker line before each key).
What [key], [keyup] and [keyname] get must be the same in both runs, but
for the press of a non-ASCII character, which with the hook reaches [key]
as the bytes of the character in UTF-8, one message per byte."""
import os
import re
import subprocess
import sys

build, sanitized = os.path.abspath(sys.argv[1]), sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
case = os.path.join(here, "same")
run_gui = os.path.join(here, "..", "run_pd_gui.sh")
LINE = re.compile(r"^(keys|key|keyup|keyname): (.*)$")


def run(with_hook):
    env = dict(os.environ, VEXA_KEYS_HOOK="1" if with_hook else "0")
    lib = ["-path", build, "-lib", "vexa"] if with_hook else []
    p = subprocess.run(["bash", run_gui, case, sanitized, "", "--"] + lib +
                       ["-path", case, "-open", "keys_same.pd"],
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = p.stdout.decode("utf-8", "replace")
    if p.returncode:
        print(out)
        print("FAIL: the run %s the hook failed" % ("with" if with_hook else "without"))
        sys.exit(1)
    # each key's lines after its marker
    segments, current = [], None
    for line in out.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        if m.group(1) == "keys":
            current = [m.group(2)]
            segments.append(current)
        elif current is not None:
            current.append(line)
    if not segments or segments[-1][0] != "done":
        print(out)
        print("FAIL: the run %s the hook did not press every key" % ("with" if with_hook else "without"))
        sys.exit(1)
    return segments


host, hook = run(False), run(True)
fail = 0
if [s[0] for s in host] != [s[0] for s in hook]:
    print("FAIL: the runs pressed different keys")
    sys.exit(1)
for h, k in zip(host, hook):
    name = h[0]
    if name.startswith("char "):
        code = int(name.split()[-1])
        # the press: everything before the release's [keyup]
        cut_h = next(i for i, l in enumerate(h) if l.startswith("keyup:"))
        cut_k = next((i for i, l in enumerate(k) if l.startswith("keyup:")), len(k))
        want = ["key: %d" % b for b in chr(code).encode("utf-8")]
        got = [l for l in k[1:cut_k] if l.startswith("key:")]
        if h[1:cut_h].count("key: %d" % code) != 1:
            print("FAIL: %s: the host alone gave no [key] %d: %s" % (name, code, h))
            fail = 1
        if got != want:
            print("FAIL: %s pressed with the hook: [key] got %s, not the bytes %s" % (name, got, want))
            fail = 1
        h, k = h[cut_h:], k[cut_k:]
    if h != k:
        print("FAIL: %s reaches the patch otherwise with the hook:\n  without: %s\n  with:    %s" % (name, h, k))
        fail = 1
    else:
        print("same: %s" % " | ".join(h))
sys.exit(fail)
