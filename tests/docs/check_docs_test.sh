#!/bin/sh
# The documents' check passes on the tree as it is, and fails, naming the
# fault, on a copy with one planted: a link that leads nowhere or to a
# heading that is not there, a folder of src/ with no row or no README, a
# row for a folder that is gone, a file named that does not exist, a
# platform file with no seam in the table, a platform said to take posix/
# that has a file of its own, a room missing from src/README.md.
set -u
root="$1"
check="$root/scripts/check-docs.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

python3 "$check" --root "$root" >/dev/null || { echo "FAIL: the tree itself"; failures=1; }

# What the documents name, without what is built or installed.
mkdir "$scratch/tree"
(cd "$root" && tar -cf - --exclude=node_modules --exclude=__pycache__ README.md LICENSE \
    CMakePresets.json docs src tests web man packaging cmake scripts) | tar -xf - -C "$scratch/tree"
python3 "$check" --root "$scratch/tree" >/dev/null || { echo "FAIL: the copy of the tree"; failures=1; }

# a shell command that plants the fault in the copy | what the message must name
while IFS='|' read -r plant expected; do
    rm -rf "$scratch/case" && cp -r "$scratch/tree" "$scratch/case"
    (cd "$scratch/case" && eval "$plant")
    if out=$(python3 "$check" --root "$scratch/case" 2>&1); then
        echo "FAIL: '$plant' was let through"
        failures=1
    elif ! printf '%s' "$out" | grep -q "$expected"; then
        echo "FAIL: '$plant': the message names no '$expected': $out"
        failures=1
    fi
done <<'CASES'
echo '[the rules](rules.md)' >>docs/README.md|docs/README.md: the link to rules.md leads nowhere
echo '[up](../../nowhere/README.md)' >>src/hall/README.md|src/hall/README.md: the link to ../../nowhere/README.md leads nowhere
echo '[keys](README.md#the-keys)' >>docs/how-is-the-game-fuzzed.md|the link to README.md#the-keys: README.md has no heading #the-keys
echo '[here](#no-such-part)' >>README.md|README.md: the link to #no-such-part: README.md has no heading #no-such-part
mkdir src/ledger && touch src/ledger/ledger.h src/ledger/README.md|src/ledger/ has no row
rm src/rules/README.md|src/rules/ has no README.md
rm -r src/os|a row names src/os/, which is gone
rm src/buffer/notice.h src/buffer/notice.cpp|the row of src/buffer/ names notice.\*, which does not exist
rm src/backends/web/xterm_caps.*|the row of src/backends/web/ names xterm_caps.\*, which does not exist
rm tests/web/bench.mjs|the row of tests/web/ names bench.mjs, which does not exist
mkdir src/journal/posix && touch src/journal/posix/places.cpp|src/journal/posix/places.cpp has no row for its seam src/journal/places.h
mkdir src/journal/windows && touch src/journal/windows/places.cpp|the row of src/journal/ names nothing in its windows/ folder
touch src/hall/web/program_name.cpp|the seam src/hall/program_name.h says web takes posix/'s file, but src/hall/web/program_name.cpp exists
rm src/hall/windows/program_name.cpp|the seam src/hall/program_name.h has a windows cell, but src/hall/windows/program_name.cpp does not exist
touch src/hall/windows/number_text.cpp|the seam src/hall/number_text.h says windows takes the room's file, but src/hall/windows/number_text.cpp exists
rm src/hall/number_text.cpp|the seam src/hall/number_text.h says posix takes the room's file, but src/hall/number_text.cpp does not exist
sed -i '/^. .screens\/. /d' src/README.md|src/README.md: the table of layers has no row for screens/
CASES

[ "$failures" -eq 0 ] && echo "documents' check: every case caught"
exit "$failures"
