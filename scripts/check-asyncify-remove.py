#!/usr/bin/env python3
"""The web page's wait-free list leaves out no function that waits.

Asyncify lets the game's waits hand the browser its event loop; it must
instrument every function that can be on the stack under a wait. The web
build tells it, by name patterns (ASYNCIFY_REMOVE in cmake/web.cmake),
which library functions never are, to keep the page small. A pattern that
also matches a function of the game that waits breaks the page at run
time, and only on the path that goes through it.

This links the web build's objects again (no optimisation, names kept),
asks Asyncify which imports can suspend, follows the direct calls back
from them, and fails, naming the functions and a chain of calls, when a
function that reaches a wait that way matches a pattern of the list.
Indirect calls are not followed: Asyncify assumes those may wait anyway.

    check-asyncify-remove.py BUILD_WEB [--also PATTERN ...]

--also adds patterns to the list, to show that the check sees them.
"""
import argparse
import collections
import os
import re
import shlex
import subprocess
import sys
import tempfile

LIST = re.compile(r"-sASYNCIFY_REMOVE=\[([^\]]*)\]")
IMPORT = re.compile(r"^\[asyncify\] (\S+) is an import that can change the state", re.M)
FUNC = re.compile(r"^ \(func \$(\S+)")
CALL = re.compile(r"\((?:return_)?call \$([^\s)]+)")


def unescape(name):
    """A name as the wasm text writes it (\\28 for '(') as the source has it."""
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def matcher(pattern):
    """Asyncify's list patterns: '*' is any text, the rest is itself, whole."""
    return re.compile("".join(".*" if c == "*" else re.escape(c) for c in pattern) + r"\Z")


def link(build, command, out):
    """The build's own link, with no list, no optimisation and the names kept."""
    command = LIST.sub("", command).replace('""', "")
    words = shlex.split(command)
    at = words.index("-o")
    words[at + 1] = os.path.join(out, "check.js")
    words += ["-O0", "--profiling-funcs", "-sASYNCIFY_ADVISE"]
    done = subprocess.run(words, cwd=build, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"check-asyncify-remove: the link failed:\n{done.stdout}{done.stderr}")
    return done.stdout + done.stderr


def calls(wat):
    """Each function's direct callees."""
    graph = collections.defaultdict(set)
    current = None
    for line in wat.splitlines():
        m = FUNC.match(line)
        if m:
            current = m.group(1)
            continue
        if current:
            for callee in CALL.findall(line):
                graph[current].add(callee)
    return graph


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the web build's folder (cmake --preset web)")
    parser.add_argument("--also", action="append", default=[], help="a pattern to add")
    args = parser.parse_args()

    link_file = os.path.join(args.build, "CMakeFiles", "squeezeborough.dir", "link.txt")
    with open(link_file) as f:
        command = f.read().strip()
    found = LIST.search(command)
    if not found:
        sys.exit(f"check-asyncify-remove: no ASYNCIFY_REMOVE list in {link_file}")
    patterns = [p.strip().strip("'") for p in found.group(1).split(",") if p.strip()]
    patterns += args.also

    with tempfile.TemporaryDirectory() as out:
        advice = link(args.build, command, out)
        wat = subprocess.run(["wasm-dis", os.path.join(out, "check.wasm")],
                             capture_output=True, text=True, check=True).stdout
    waits = IMPORT.findall(advice)
    if not waits:
        sys.exit("check-asyncify-remove: Asyncify named no import that can suspend")

    # Back from the waits along direct calls: what each caller calls on the way.
    callers = collections.defaultdict(set)
    for caller, callees in calls(wat).items():
        for callee in callees:
            callers[callee].add(caller)
    towards = {name: None for name in waits}
    queue = collections.deque(waits)
    while queue:
        callee = queue.popleft()
        for caller in callers[callee]:
            if caller not in towards:
                towards[caller] = callee
                queue.append(caller)

    compiled = [(p, matcher(p)) for p in patterns]
    wrong = []
    for name in towards:
        if name in waits:
            continue
        plain = unescape(name)
        for pattern, m in compiled:
            if m.match(plain):
                chain = [plain]
                step = towards[name]
                while step is not None:
                    chain.append(unescape(step))
                    step = towards[step]
                wrong.append((pattern, chain))
    for pattern, chain in wrong:
        print(f"'{pattern}' leaves out a function that waits:\n  " + "\n  calls ".join(chain))
    if wrong:
        return 1
    print(f"asyncify list: {len(patterns)} patterns, none matches any of the "
          f"{len(towards) - len(waits)} functions that reach a wait ({', '.join(waits)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
