#!/usr/bin/env bash
# check_layers.sh SUBSYSTEM:ARCHIVE:USED,USED... ...
# Every library symbol (namespace vexa) a subsystem's archive refers to must be
# defined in that archive or in the archives of the subsystems it is linked
# with: a call into any other subsystem is a wrong include.
declare -A archive uses
for layer in "$@"; do
  IFS=: read -r sub file deps <<<"$layer"
  archive[$sub]=$file; uses[$sub]=$deps
done
defined() { nm --defined-only "$1" 2>/dev/null | awk 'NF==3 {print $3}' | grep '^_ZN4vexa' | sort -u; }
fail=0
for sub in "${!archive[@]}"; do
  have=$(mktemp)
  { defined "${archive[$sub]}"
    for d in ${uses[$sub]//,/ }; do defined "${archive[$d]}"; done; } | sort -u >"$have"
  missing=$(nm -u "${archive[$sub]}" 2>/dev/null | awk '{print $NF}' | grep '^_ZN4vexa' | sort -u | comm -23 - "$have")
  rm -f "$have"
  if [ -n "$missing" ]; then
    echo "FAIL: $sub uses subsystems it is not linked with:"
    echo "$missing" | c++filt | head -10
    fail=1
  fi
done
[ $fail = 0 ] && echo "every subsystem uses only itself and: ${*}"
exit $fail
