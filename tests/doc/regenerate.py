"""regenerate.py BUILD_DIR PLUGIN_DIR SANITIZED SOURCE_DIR

Runs the generators on a copy of doc/ (the help patches of
doc/tools/help_*.py, then the index and the about patch from the library's
registry) and fails on every file that differs from what is committed."""
import difflib
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfile  # noqa: E402

build, plugin, sanitized, src = sys.argv[1:5]
build, plugin = os.path.abspath(build), os.path.abspath(plugin)
docs = os.path.join(src, "doc")
work = tempfile.mkdtemp()
fail = 0
try:
    copy = os.path.join(work, "doc")
    shutil.copytree(docs, copy, ignore=shutil.ignore_patterns("__pycache__"))
    out, rc = pdfile.run_pd(build, sanitized, 60, ["-path", plugin, "-lib", "vexa_doc_names", "-send", "pd quit"],
                            main="")
    for f in pdfile.host_faults(out, rc):
        print("FAIL: asking the library for its classes: " + f)
        fail = 1
    reg = os.path.join(work, "registry.txt")
    open(reg, "w").write(out)
    for cmd in (["make_help.py", os.path.join(copy, "flow_classes")], ["make_index.py", reg, copy]):
        p = subprocess.run([sys.executable, os.path.join(docs, "tools", cmd[0])] + cmd[1:],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        print(p.stdout.decode())
        if p.returncode:
            print("FAIL: %s stopped" % cmd[0])
            fail = 1
    for d, _, files in os.walk(copy):
        for f in sorted(files):
            new = os.path.join(d, f)
            rel = os.path.relpath(new, copy)
            old = os.path.join(docs, rel)
            if not os.path.exists(old):
                print("FAIL: the generators write %s, which is not committed" % rel)
                fail = 1
            elif not filecmp.cmp(old, new, shallow=False):
                print("FAIL: doc/%s is not what the generators write (run doc/tools/make_help.py, make_index.py):" % rel)
                sys.stdout.writelines(difflib.unified_diff(open(old).readlines(), open(new).readlines(),
                                                           "committed", "generated", n=1))
                fail = 1
finally:
    shutil.rmtree(work, ignore_errors=True)
sys.exit(fail)
