#!/usr/bin/env bash
# check_layers.sh SRC_DIR SUBSYSTEM:ARCHIVE:USED,USED... ...
# The subsystems under SRC_DIR use only themselves and the subsystems they
# are linked with (ARCHIVE is empty for a subsystem of headers alone):
# - every library symbol (namespace vexa) a subsystem's archive refers to is
#   defined in that archive or in the archives of the subsystems it uses;
# - every header a subsystem's files include from a folder of SRC_DIR is its
#   own, a shared one (vexa/) or one of a subsystem it uses. The shared
#   headers include only shared headers, and a folder that is no subsystem
#   (a plug-in of its own) only its own.
src=$1; shift
declare -A archive uses
for layer in "$@"; do
  IFS=: read -r sub file deps <<<"$layer"
  archive[$sub]=$file; uses[$sub]=$deps
done
fail=0

defined() { nm --defined-only "$1" 2>/dev/null | awk 'NF==3 {print $3}' | grep '^_ZN4vexa' | sort -u; }
for sub in "${!archive[@]}"; do
  [ -n "${archive[$sub]}" ] || continue
  have=$(mktemp)
  { defined "${archive[$sub]}"
    for d in ${uses[$sub]//,/ }; do [ -n "${archive[$d]}" ] && defined "${archive[$d]}"; done; } | sort -u >"$have"
  missing=$(nm -u "${archive[$sub]}" 2>/dev/null | awk '{print $NF}' | grep '^_ZN4vexa' | sort -u | comm -23 - "$have")
  rm -f "$have"
  if [ -n "$missing" ]; then
    echo "FAIL: $sub uses subsystems it is not linked with:"
    echo "$missing" | c++filt | head -10
    fail=1
  fi
done

for dir in "$src"/*/; do
  sub=$(basename "$dir")
  if [ "$sub" = vexa ]; then allowed=" vexa "
  elif [ -n "${uses[$sub]+set}" ]; then allowed=" $sub vexa ${uses[$sub]//,/ } "
  else allowed=" $sub "; fi
  while IFS=: read -r file line text; do
    folder=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([A-Za-z0-9_]+)\/.*/\1/' <<<"$text")
    [ -d "$src/$folder" ] || continue
    case "$allowed" in *" $folder "*) ;; *)
      echo "FAIL: ${file#"$src"/}:$line: $sub includes a header of $folder:$text"
      fail=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][A-Za-z0-9_]+/' "$dir" --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.c')
done

[ $fail = 0 ] && echo "every subsystem uses only itself and: ${*}"
exit $fail
