#!/usr/bin/env python3
"""Checks that the includes of src/ run one way: down the layers below,
never up or sideways, and never round in a circle between units (a unit is
a header with its source file: console.h and console.cpp are one).

Layers, from the bottom (each folder may include its own files and those
of the folders listed for it, nothing else of ours):

    os                  the operating system's API, wrapped
    files               the one place files are opened, safely
    rules               the game's state and rules, no input or output
    buffer              the console as data: cells, widths, window, lines
    console             what screens, the hall of fame and the driver call
    backends/shared     what every backend does the same way
    backends/<name>     one backend: posix, windows, web
    screens             one file per screen or prompt family
    hall                the hall of fame and its file
    journal             a game as its answers: journal, resume, replay
    (src/ itself)       the driver, the command line, main: anything

Platform code lives in platform rooms: os/, the backends, and a room's
folders posix/, windows/ and web/, each beneath a seam (a header) in the
room and built only for its platform (CMakeLists.txt picks them). Any
other file that tests which platform it is built for (`#ifdef _WIN32`,
`#if defined(__EMSCRIPTEN__)`...) breaks this; and a room's platform
folder is reached only through its seam: nothing outside it includes its
files.

Prints each include that breaks this, each circle and each platform test
out of its room, and exits 1 if there is one; run by ./run-tests.
`--root DIR` checks another tree.
"""
import os
import re
import sys

BACKEND_MAY_INCLUDE = {"backends/shared", "console", "buffer", "os"}
MAY_INCLUDE = {
    "os": set(),
    "files": {"os"},
    "rules": set(),
    "buffer": set(),
    "console": {"buffer", "os"},
    "backends/shared": {"console", "buffer", "os"},
    "screens": {"console", "rules"},
    "hall": {"console", "buffer", "rules", "os", "files"},
    "journal": {"console", "buffer", "files", "os"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
PLATFORM_FOLDERS = {"posix", "windows", "web"}
# The macros compilers and systems define to say where a build runs.
PLATFORM_TEST = re.compile(
    r"^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*?\b(_WIN32|_WIN64|WIN32|__CYGWIN__|__MINGW32__|"
    r"__MINGW64__|_MSC_VER|__EMSCRIPTEN__|__linux__|__linux|__gnu_linux__|__unix__|__unix|"
    r"__APPLE__|__MACH__|__FreeBSD__|__NetBSD__|__OpenBSD__|__DragonFly__|__ANDROID__|"
    r"__sun|__HAIKU__)\b", re.M)


def platform_folder_of(path):
    """The platform folder of a room a path is in ('hall/windows'), or None."""
    parts = path.split("/")[:-1]
    if parts[:1] == ["backends"] or not parts or parts[-1] not in PLATFORM_FOLDERS:
        return None
    return "/".join(parts)


def folder_of(path):
    """The layer a path under src/ belongs to: '' for src/ itself. A room's
    platform folders are the room's layer."""
    parts = path.split("/")[:-1]
    if parts[:1] == ["backends"] and len(parts) >= 2:
        return "/".join(parts[:2])
    if platform_folder_of(path):
        parts = parts[:-1]
    return parts[0] if parts else ""


def may_test_platform(path):
    return path.split("/")[0] in ("os", "backends") or platform_folder_of(path) is not None


def may_include(src_folder, dst_folder):
    if src_folder == "" or src_folder == dst_folder:
        return True
    if src_folder.startswith("backends/") and src_folder != "backends/shared":
        return dst_folder in BACKEND_MAY_INCLUDE
    allowed = MAY_INCLUDE.get(src_folder)
    if allowed is None:
        return False  # a folder nobody has placed yet: say where it belongs
    return dst_folder in allowed


def unit_of(path):
    return os.path.splitext(path)[0]


def find_circle(graph):
    """One circle of units, as a list, or None."""
    WHITE, GREY, BLACK = 0, 1, 2
    colour = {u: WHITE for u in graph}
    stack = []

    def visit(u):
        colour[u] = GREY
        stack.append(u)
        for v in sorted(graph.get(u, ())):
            if colour.get(v, BLACK) == GREY:
                return stack[stack.index(v):] + [v]
            if colour.get(v) == WHITE:
                found = visit(v)
                if found:
                    return found
        stack.pop()
        colour[u] = BLACK
        return None

    for u in sorted(graph):
        if colour[u] == WHITE:
            found = visit(u)
            if found:
                return found
    return None


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if len(argv) == 3 and argv[1] == "--root":
        root = argv[2]
    src = os.path.join(root, "src")
    files = []
    for dirpath, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(dirpath, name), src))
    known = set(files)
    problems = []
    graph = {unit_of(f): set() for f in files}
    for f in sorted(files):
        with open(os.path.join(src, f), encoding="utf-8") as handle:
            text = handle.read()
        for target in INCLUDE.findall(text):
            if target not in known:
                problems.append(f"src/{f}: includes \"{target}\", which is not a path under src/")
                continue
            if not may_include(folder_of(f), folder_of(target)):
                problems.append(
                    f"src/{f}: includes \"{target}\": {folder_of(f) or 'src'} may not "
                    f"include {folder_of(target) or 'src'} (see scripts/check-include-layers.py)")
            room = platform_folder_of(target)
            if room and platform_folder_of(f) != room:
                problems.append(
                    f"src/{f}: includes \"{target}\": src/{room}/ is reached only through its "
                    f"seam in src/{folder_of(target) or '.'}/")
            if unit_of(target) != unit_of(f):
                graph[unit_of(f)].add(unit_of(target))
        if not may_test_platform(f):
            for line_number, line in enumerate(text.splitlines(), 1):
                found = PLATFORM_TEST.match(line)
                if found:
                    problems.append(
                        f"src/{f}:{line_number}: tests the platform ({found.group(1)}): "
                        f"platform code goes beneath a seam, in a platform room "
                        f"(see scripts/check-include-layers.py)")
    circle = find_circle(graph)
    if circle:
        problems.append("a circle of includes: " + " -> ".join(circle))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    print(f"include layers: {len(files)} files, every include runs one way, "
          f"no platform test out of its room")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
