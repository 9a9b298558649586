#!/usr/bin/env bash
# check_exports.sh PLUGIN NAME...: the plug-in's dynamic symbol table defines
# exactly the entry points NAME... and nothing else.
plugin=$1; shift
got=$(nm -D --defined-only "$plugin" | awk '{print $NF}' | sort)
want=$(printf '%s\n' "$@" | sort)
if [ "$got" != "$want" ]; then
  echo "FAIL: $plugin exports other symbols than $*:"
  comm -23 <(echo "$got") <(echo "$want") | head -20
  exit 1
fi
echo "$plugin exports only: $*"
