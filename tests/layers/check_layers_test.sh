#!/bin/sh
# The include check passes on the tree as it is, and fails, naming the
# include, on a copy with one include that runs up a layer, sideways
# between backends, or round in a circle.
set -u
root="$1"
check="$root/scripts/check-include-layers.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

python3 "$check" --root "$root" >/dev/null || { echo "FAIL: the tree itself"; failures=1; }

# file to change | include added | what the message must name
while IFS='|' read -r file include expected; do
    rm -rf "$scratch/src" && cp -r "$root/src" "$scratch/src"
    printf '#include "%s"\n' "$include" >>"$scratch/src/$file"
    if out=$(python3 "$check" --root "$scratch" 2>&1); then
        echo "FAIL: $file including $include was let through"
        failures=1
    elif ! printf '%s' "$out" | grep -q "$expected"; then
        echo "FAIL: $file including $include: the message names no '$expected': $out"
        failures=1
    fi
done <<'CASES'
rules/market.cpp|console/console.h|rules may not include console
rules/sales.cpp|screens/format.h|rules may not include screens
buffer/screen.cpp|console/colors.h|buffer may not include console
console/console.cpp|backends/posix/terminal.h|console may not include backends/posix
screens/setup.cpp|hall/table.h|screens may not include hall
backends/posix/ansi.cpp|backends/windows/windows_console.h|backends/posix may not include backends/windows
hall/table.cpp|driver.h|hall may not include src
buffer/utf8.h|buffer/screen.h|a circle of includes
console/input.h|rules/nowhere.h|not a path under src/
CASES

[ "$failures" -eq 0 ] && echo "include check: every case caught"
exit "$failures"
