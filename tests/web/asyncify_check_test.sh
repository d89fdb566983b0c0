#!/bin/sh
# The web page's list of functions that never wait passes as it is, and the
# check names the function when a pattern added to it matches one that
# does: the hall's recordResult (which waits for the browser's storage),
# and a pattern on a parameter type that recordResult takes.
set -u
root="$1"
build="$2"
check="$root/scripts/check-asyncify-remove.py"
failures=0

python3 "$check" "$build" || { echo "FAIL: the list as it is"; failures=1; }

# pattern added | what the message must name
while IFS='|' read -r pattern expected; do
    if out=$(python3 "$check" "$build" --also "$pattern" 2>&1); then
        echo "FAIL: '$pattern' was let through"
        failures=1
    elif ! printf '%s' "$out" | grep -qF "$expected"; then
        echo "FAIL: '$pattern': the message names no '$expected': $out"
        failures=1
    fi
done <<'CASES'
*recordResult*|recordResult(KeptPlace const&, HallEntry const&, long long)
*HallEntry*|calls FileLock::take(
journalQuestion*|calls web_files_take
CASES

[ "$failures" -eq 0 ] && echo "asyncify list check: every case caught"
exit "$failures"
