#!/usr/bin/env bash
# check_output.sh OUTPUT STATUS [EXPECTED [ABSENT]]
# Judges one pd run from its console OUTPUT and exit STATUS: fails on a
# timeout, a sanitizer report, a box that couldn't be created (unless
# EXPECTED has the line "#allow couldn't create"), a line of EXPECTED missing
# (they must appear in this order) or a line of ABSENT present. @VERSION@ in
# EXPECTED stands for the project's version, given as VEXA_VERSION.
out=$1; rc=$2; expected=$3; absent=$4
fail=0
if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then echo "FAIL: timeout"; fail=1; fi
if grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer" "$out"; then
  echo "FAIL: sanitizer report"; fail=1
fi
if grep -q "couldn't create" "$out" && ! grep -qx "#allow couldn't create" "$expected" 2>/dev/null; then
  echo "FAIL: a box couldn't be created"; fail=1
fi
if grep -q "consistency check failed" "$out"; then echo "FAIL: the host found an inconsistency"; fail=1; fi
if [ -n "$expected" ] && [ -f "$expected" ]; then
  awk -v out="$out" -v version="$VEXA_VERSION" '
    BEGIN { while ((getline l < out) > 0) lines[n++] = l; i = 0 }
    /^#allow / { next }
    /@VERSION@/ && version == "" { print "FAIL: no VEXA_VERSION for: " $0; bad = 1; exit }
    { want = $0; gsub(/@VERSION@/, version, want); found = 0
      for (; i < n; i++) if (index(lines[i], want)) { found = 1; i++; break }
      if (!found) { print "FAIL: missing expected line: " want; bad = 1; exit } }
    END { exit bad }' "$expected" || fail=1
fi
if [ -n "$absent" ] && [ -f "$absent" ]; then
  while IFS= read -r l; do
    [ -n "$l" ] && grep -qF -- "$l" "$out" && { echo "FAIL: unexpected line: $l"; fail=1; }
  done <"$absent"
fi
exit $fail
