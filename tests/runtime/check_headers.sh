#!/usr/bin/env bash
# check_headers.sh CXX SRC_DIR PD_INCLUDE_DIR
# Every shared header (SRC_DIR/vexa) compiles included first and alone, and a
# class declaration with a wrong count of arguments stops the compiler with
# the text that names both forms.
cxx=$1; src=$2; pd=$3
flags=(-std=c++17 -fsyntax-only -DPD_LONGINTTYPE=long -DVEXA_INSIDE -I"$src" -I"$pd" -x c++)
fail=0
for h in "$src"/vexa/*.hpp; do
  name=vexa/$(basename "$h")
  if ! out=$(printf '#include "%s"\n' "$name" | "$cxx" "${flags[@]}" - 2>&1); then
    echo "FAIL: $name does not compile alone:"; echo "$out" | head -20; fail=1
  fi
done
for args in "Counter, FObject" "Counter, FObject, messages" "Counter, FObject, messages, 3, 4"; do
  out=$(printf '#include "vexa/vexa.hpp"\nnamespace vexa {\nstruct Counter : FObject {};\nVX_CLASS(%s) { c.install("vx/counter", 1, 1); }\n}\n' "$args" |
        "$cxx" "${flags[@]}" - 2>&1)
  if ! grep -qF "VX_CLASS($args): give the class alone, VX_CLASS(C), or its base, unit and position" <<<"$out"; then
    echo "FAIL: VX_CLASS($args) does not say what it takes:"; echo "$out" | grep -m5 error; fail=1
  fi
done
[ $fail = 0 ] && echo "every shared header stands alone; VX_CLASS names its forms"
exit $fail
