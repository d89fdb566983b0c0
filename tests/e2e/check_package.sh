#!/bin/sh
# Builds the Debian package as a packager would, from a Release configure
# of the source in a scratch directory, checks what is in it and runs
# lintian --pedantic on it: any error or warning fails. Exits 77 (skipped)
# after the other checks when lintian is not installed.
# Usage: check_package.sh SOURCE_DIR
set -eu
source_dir=$1

fail() {
    echo "$*"
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "$tool not found: package not built"
        exit 77
    }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/squeeze_package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build

echo "building the package in $build"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSQUEEZE_TESTS=OFF \
    -DSQUEEZE_WERROR=ON >/dev/null
cmake --build "$build" -j2 >/dev/null
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls "$build"/*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "not exactly one package: $deb"

field() { dpkg-deb -f "$deb" "$1"; }
version=$("$build/squeezeborough" --version | sed -n '1s/^squeezeborough //p')
[ "$(field Package)" = squeezeborough ] || fail "Package: $(field Package)"
case $(field Version) in
    "$version"-[0-9]*) ;;
    *) fail "Version $(field Version) is not the game's $version" ;;
esac
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
field Depends | grep -q 'libc6 (>= ' || fail "no computed dependency on libc6: $(field Depends)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"
echo "$(basename "$deb"): $(field Version), depends on $(field Depends)"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/games/squeezeborough ./usr/share/man/man6/squeezeborough.6.gz \
    ./usr/share/doc/squeezeborough/copyright ./usr/share/doc/squeezeborough/changelog.Debian.gz \
    ./usr/share/bash-completion/completions/squeezeborough \
    ./usr/share/zsh/vendor-completions/_squeezeborough \
    ./usr/share/fish/vendor_completions.d/squeezeborough.fish; do
    echo "$contents" | grep -qx "$path" || fail "not in the package: $path"
done

# The game as installed: stripped, hardened, and it runs.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/squeezeborough
readelf -S "$game" | grep -q '\.symtab' && fail "the game is not stripped"
readelf -d "$game" | grep -q 'BIND_NOW' || fail "not linked with -z now"
readelf -lW "$game" | grep -q 'GNU_RELRO' || fail "not linked with -z relro"
readelf -W --dyn-syms "$game" | grep -q '__stack_chk_fail' || fail "no stack protector"
readelf -W --dyn-syms "$game" | grep -q '_chk@' || fail "no fortified function"
[ "$("$game" --version | head -n 1)" = "squeezeborough $version" ] || fail "the packaged game's --version"
entry=$(gzip -dc "$root/usr/share/doc/squeezeborough/changelog.Debian.gz" | head -n 1)
case $entry in
    "squeezeborough ($(field Version)) "*) ;;
    *) fail "changelog's last entry is not for $(field Version): $entry" ;;
esac

if ! command -v lintian >/dev/null 2>&1; then
    echo "lintian not found: package built and checked, not linted"
    exit 77
fi
# Overrides shipped in the package are honoured, as in Debian; info and
# pedantic tags are shown but do not fail.
report=$(lintian --pedantic --info --display-experimental "$deb" 2>&1 |
    grep -v 'running with root privileges' || true)
[ -n "$report" ] && echo "$report"
if echo "$report" | grep -q '^[EW]: '; then
    fail "lintian reports errors or warnings"
fi
echo "lintian --pedantic: no error, no warning"
