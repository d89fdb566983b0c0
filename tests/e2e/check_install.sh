#!/bin/sh
# Installs the build into a scratch DESTDIR and checks what lands there: the
# game, its compressed manual page, which renders without a single groff
# warning and carries the game's version, and the copyright file and
# changelog that name the same version and release date.
# Usage: check_install.sh BUILD_DIR PREFIX GAMESDIR MANDIR DOCDIR
set -eu
build=$1 prefix=$2 gamesdir=$3 mandir=$4 docdir=$5
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

dest=$(mktemp -d "${TMPDIR:-/tmp}/squeeze_install.XXXXXX")
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" >/dev/null

under_prefix() {
    case $1 in
        /*) echo "$dest$1" ;;
        *) echo "$dest$prefix/$1" ;;
    esac
}
fail() {
    echo "$*"
    exit 1
}
game=$(under_prefix "$gamesdir")/squeezeborough
page=$(under_prefix "$mandir")/man6/squeezeborough.6.gz
doc=$(under_prefix "$docdir")

[ -x "$game" ] || fail "not installed or not executable: $game"
[ -f "$page" ] || fail "not installed: $page"
cmp -s "$game" "$build/squeezeborough" || fail "installed binary differs from the build"
for file in copyright changelog.Debian.gz; do
    [ -f "$doc/$file" ] || fail "not installed: $doc/$file"
done
# The completions, each where its shell looks under the prefix, as in the
# source tree.
share=$(under_prefix share)
for pair in bash-completion/completions/squeezeborough:squeezeborough.bash \
    zsh/vendor-completions/_squeezeborough:_squeezeborough \
    fish/vendor_completions.d/squeezeborough.fish:squeezeborough.fish; do
    cmp -s "$share/${pair%%:*}" "$source_dir/packaging/completions/${pair#*:}" ||
        fail "completion not installed as in the source: $share/${pair%%:*}"
done

# One version and one release date everywhere.
version=$("$game" --version | sed -n '1s/^squeezeborough //p')
echo "$version" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+$' || fail "--version gives '$version'"
th=$(gzip -dc "$page" | grep '^\.TH ')
page_date=$(echo "$th" | awk '{print $4}')
[ "$th" = ".TH SQUEEZEBOROUGH 6 $page_date \"squeezeborough $version\" \"Games Manual\"" ] ||
    fail "manual page header does not match version $version: $th"
entry=$(gzip -dc "$doc/changelog.Debian.gz" | head -n 1)
case $entry in
    "squeezeborough ($version-"*) ;;
    *) fail "changelog's last entry is not for $version: $entry" ;;
esac
signed=$(gzip -dc "$doc/changelog.Debian.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)
[ "$(date -u -d "$signed" +%Y-%m-%d)" = "$page_date" ] ||
    fail "changelog signed on '$signed', manual page dated $page_date"

# The copyright file holds LICENSE's holder and terms, word for word.
terms=$(sed -n '/^License: Expat$/,$p' "$doc/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
want=$(sed '1,/^Copyright (c)/d' "$source_dir/LICENSE" | sed '/./,$!d')
[ "$terms" = "$want" ] || fail "copyright's licence terms differ from LICENSE"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qx "Copyright: $holder" "$doc/copyright" || fail "copyright does not name $holder"

if ! command -v groff >/dev/null 2>&1; then
    echo "groff not found: rendering not checked"
    exit 77
fi
# -ww: every warning; -z: no output, only the diagnostics.
warnings=$(gzip -dc "$page" | groff -t -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warnings:
$warnings"
text=$(gzip -dc "$page" | groff -t -man -Tutf8 -P-c 2>/dev/null | sed 's/.\x08//g')
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" ENVIRONMENT FILES BUGS \
    COPYRIGHT "SEE ALSO"; do
    echo "$text" | grep -q "^$heading\$" || fail "no $heading section"
done
if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warnings:
$warnings"
fi
echo "installed: $game, $page and $doc"
