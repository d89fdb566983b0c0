#!/bin/sh
# The include check passes on the tree as it is, and fails, naming the
# include, on a copy with one include that runs up a layer, sideways
# between backends, or round in a circle; and naming the file and line, on
# a copy with a platform test planted out of the platform rooms, or an
# include that reaches into a room's platform folder past its seam.
set -u
root="$1"
check="$root/scripts/check-include-layers.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

python3 "$check" --root "$root" >/dev/null || { echo "FAIL: the tree itself"; failures=1; }

# Lines planted at the end of a copy of a file (\n between them) must make
# the check fail, with a message that names what is expected.
caught() {
    rm -rf "$scratch/src" && cp -r "$root/src" "$scratch/src"
    printf '%b\n' "$2" >>"$scratch/src/$1"
    if out=$(python3 "$check" --root "$scratch" 2>&1); then
        echo "FAIL: $1 with '$2' was let through"
        failures=1
    elif ! printf '%s' "$out" | grep -q "$3"; then
        echo "FAIL: $1 with '$2': the message names no '$3': $out"
        failures=1
    fi
}

# file to change | include added | what the message must name
while IFS='|' read -r file include expected; do
    caught "$file" "#include \"$include\"" "$expected"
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

# file to change | lines added (\n between them) | what the message must name
while IFS='|' read -r file lines expected; do
    caught "$file" "$lines" "$expected"
done <<'CASES'
hall/table.cpp|#ifdef _WIN32\n#endif|src/hall/table.cpp:[0-9]*: tests the platform (_WIN32)
hall/entries.cpp|#if 1\n#elif defined(_MSC_VER) && 1\n#endif|tests the platform (_MSC_VER)
rules/market.cpp|#if defined(__APPLE__) && !defined(__MACH__)\n#endif|tests the platform (__APPLE__)
screens/setup.cpp|#  ifndef __EMSCRIPTEN__\n#  endif|tests the platform (__EMSCRIPTEN__)
console/input.cpp|# if __MINGW32__\n# endif|tests the platform (__MINGW32__)
driver.cpp|#ifdef __linux__\n#endif|src/driver.cpp:[0-9]*: tests the platform (__linux__)
main.cpp|#ifdef __EMSCRIPTEN__\n#endif|src/main.cpp:[0-9]*: tests the platform (__EMSCRIPTEN__)
files/safe_file.h|#ifdef _WIN32\n#endif|src/files/safe_file.h:[0-9]*: tests the platform (_WIN32)
play.cpp|#include "files/posix/safe_file_calls.cpp"|src/files/posix/ is reached only through its seam
cli.cpp|#include "posix/usage_keys.cpp"|src/posix/ is reached only through its seam
hall/windows/program_name.cpp|#include "hall/posix/program_name.cpp"|src/hall/posix/ is reached only through its seam
hall/table.cpp|#include "hall/web/number_text.cpp"|src/hall/web/ is reached only through its seam
CASES

# A platform test where platform code belongs passes.
for file in hall/posix/program_name.cpp console/windows/shell_text.cpp files/web/stored_files.cpp \
    backends/posix/terminal.cpp backends/web/this_console.cpp os/windows_api.h; do
    rm -rf "$scratch/src" && cp -r "$root/src" "$scratch/src"
    printf '#ifdef _WIN32\n#endif\n' >>"$scratch/src/$file"
    python3 "$check" --root "$scratch" >/dev/null 2>&1 || { echo "FAIL: a platform test in $file was refused"; failures=1; }
done

[ "$failures" -eq 0 ] && echo "include check: every case caught"
exit "$failures"
