#!/usr/bin/env bash
# check_headers.sh CXX SRC_DIR PD_INCLUDE_DIR
# Every shared header (SRC_DIR/vexa), and the headers that other subsystems
# share with those built on them, compiles included first and alone; a class
# declaration with a wrong count of arguments, or a number for its place,
# stops the compiler with the text that names the forms.
cxx=$1; src=$2; pd=$3
flags=(-std=c++17 -fsyntax-only -DPD_LONGINTTYPE=long -DVEXA_INSIDE -I"$src" -I"$pd" -x c++)
fail=0
for h in "$src"/vexa/*.hpp "$src"/grid_objects/defaults_and_checks.hpp "$src"/grid_objects/core_classes.hpp; do
  name=${h#"$src"/}
  if ! out=$(printf '#include "%s"\n' "$name" | "$cxx" "${flags[@]}" - 2>&1); then
    echo "FAIL: $name does not compile alone:"; echo "$out" | head -20; fail=1
  fi
done
for args in "Counter, FObject" "Counter, FObject, messages, Args, 4"; do
  out=$(printf '#include "vexa/vexa.hpp"\nnamespace vexa {\nstruct Counter : FObject {};\nVX_CLASS(%s) { c.install("vx/counter", 1, 1); }\n}\n' "$args" |
        "$cxx" "${flags[@]}" - 2>&1)
  if ! grep -qF "VX_CLASS($args): give the class alone, VX_CLASS(C), or its base, its unit and the class it follows there" <<<"$out"; then
    echo "FAIL: VX_CLASS($args) does not say what it takes:"; echo "$out" | grep -m5 error; fail=1
  fi
done
# A place given as a number (the form of old) is refused with the form that replaced it.
out=$(printf '#include "vexa/vexa.hpp"\nnamespace vexa {\nstruct Counter : FObject {};\nVX_CLASS(Counter, FObject, messages, 57) {}\n}\n' |
      "$cxx" "${flags[@]}" - 2>&1)
if ! grep -qF "name the class that Counter follows in its unit, not a number" <<<"$out"; then
  echo "FAIL: VX_CLASS with a number as its place does not say what it takes:"; echo "$out" | grep -m5 error; fail=1
fi
[ $fail = 0 ] && echo "every shared header stands alone; VX_CLASS names its forms"
exit $fail
