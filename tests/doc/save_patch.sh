#!/usr/bin/env bash
# save_patch.sh BUILD_DIR SANITIZED PATCH.pd
# Opens a help patch or an example in the host, has the host save it and
# fails unless the saved file says what the original says: every line the
# same and in the same order, but for the wires, which the host writes in an
# order of its own (compared as a set).
build=$1; sanitized=$2; patch=$3
tests=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
name=$(basename "$patch")
mkdir "$work/saved"
( cd "$work" && bash "$tests/run_pd.sh" "$build" "$sanitized" 60 -open "$patch" \
    -send "pd-$name savetofile $name $work/saved" -send "pd quit" ) >"$work/out.txt"
rc=$?
bash "$tests/check_output.sh" "$work/out.txt" $rc || { cat "$work/out.txt"; exit 1; }
saved=$work/saved/$name
[ -f "$saved" ] || { cat "$work/out.txt"; echo "FAIL: the host did not save $name"; exit 1; }
fail=0
diff -u <(grep -v '^#X connect ' "$patch") <(grep -v '^#X connect ' "$saved") || fail=1
diff -u <(grep '^#X connect ' "$patch" | sort) <(grep '^#X connect ' "$saved" | sort) || fail=1
((fail)) && echo "FAIL: saving $name changes it (- as written, + as the host saves it)"
exit $fail
