#!/bin/sh
# Installs the build into a scratch DESTDIR and checks that the game and
# its manual page land where GNUInstallDirs puts them, and that the page
# renders without a single groff warning.
# Usage: check_install.sh BUILD_DIR PREFIX BINDIR MANDIR
set -eu
build=$1 prefix=$2 bindir=$3 mandir=$4

dest=$(mktemp -d "${TMPDIR:-/tmp}/squeeze_install.XXXXXX")
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" >/dev/null

under_prefix() {
    case $1 in
        /*) echo "$dest$1" ;;
        *) echo "$dest$prefix/$1" ;;
    esac
}
game=$(under_prefix "$bindir")/squeezeborough
page=$(under_prefix "$mandir")/man6/squeezeborough.6

[ -x "$game" ] || { echo "not installed or not executable: $game"; exit 1; }
[ -f "$page" ] || { echo "not installed: $page"; exit 1; }
cmp -s "$game" "$build/squeezeborough" || { echo "installed binary differs from the build"; exit 1; }

if ! command -v groff >/dev/null 2>&1; then
    echo "groff not found: rendering not checked"
    exit 77
fi
# -ww: every warning; -z: no output, only the diagnostics.
warnings=$(groff -t -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    echo "groff warnings:"
    echo "$warnings"
    exit 1
fi
text=$(groff -t -man -Tutf8 -P-c "$page" 2>/dev/null | sed 's/.\x08//g')
for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    echo "$text" | grep -q "^$heading" || { echo "no $heading section"; exit 1; }
done
if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "man warnings:"
        echo "$warnings"
        exit 1
    fi
fi
echo "installed: $game and $page"
