#!/usr/bin/env bash
# Makes the Wine prefix PREFIX for the tests, once: `wineboot -i`, then no
# more set-up at each start (Debian's 64-bit-only Wine would otherwise redo
# it, and fail on the missing 32-bit part, every time). Safe to run from
# parallel tests: the first one makes it, the others wait for it.
set -euo pipefail
prefix=$(realpath -m "$1")
wine=${WINE:-/usr/lib/wine/wine64}
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ "$(cat "$prefix/.update-timestamp" 2>/dev/null)" != disable ]; then
    WINEPREFIX=$prefix WINEDEBUG=-all "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
    [ -d "$prefix/drive_c" ] || { echo "wine-prefix: could not make $prefix" >&2; exit 1; }
    echo disable >"$prefix/.update-timestamp"
fi
