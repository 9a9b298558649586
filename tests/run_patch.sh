#!/usr/bin/env bash
# run_patch.sh BUILD_DIR PATCH.pd SANITIZED
# Runs PATCH.pd in the host; passes when every line of PATCH.expected appears
# in the console output, in order, and nothing failed to create or tripped a
# sanitizer. A line of PATCH.absent that appears also fails the case.
build=$1; patch=$2; sanitized=$3
dir=$(dirname "$patch"); name=$(basename "$patch" .pd)
expected=$dir/$name.expected
absent=$dir/$name.absent
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp); trap 'rm -f "$out"' EXIT

( cd "$dir" && bash "$here/run_pd.sh" "$build" "$sanitized" 60 -open "$name.pd" -send "pd quit" ) >"$out"
rc=$?
cat "$out"
fail=0
if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then echo "FAIL: timeout"; fail=1; fi
if grep -q "couldn't create" "$out" && ! grep -qx "#allow couldn't create" "$expected" 2>/dev/null; then
  echo "FAIL: a box couldn't be created"; fail=1
fi
if grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer" "$out"; then
  echo "FAIL: sanitizer report"; fail=1
fi
if [ -f "$expected" ]; then
  awk -v out="$out" '
    BEGIN { while ((getline l < out) > 0) lines[n++] = l; i = 0 }
    /^#allow / { next }
    { want = $0; found = 0
      for (; i < n; i++) if (index(lines[i], want)) { found = 1; i++; break }
      if (!found) { print "FAIL: missing expected line: " want; bad = 1; exit } }
    END { exit bad }' "$expected" || fail=1
fi
if [ -f "$absent" ]; then
  while IFS= read -r l; do
    [ -n "$l" ] && grep -qF -- "$l" "$out" && { echo "FAIL: unexpected line: $l"; fail=1; }
  done <"$absent"
fi
exit $fail
