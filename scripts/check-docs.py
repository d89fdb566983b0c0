#!/usr/bin/env python3
"""Checks that the documents lead somewhere and that the layout they
describe is the one on disk.

- Every relative link in README.md, docs/ and the folders' READMEs under
  src/ names a file or folder that exists, and a heading of it where the
  link has an anchor (`page.md#a-heading`).
- docs/how-is-the-code-laid-out.md has a row for every folder of src/
  that holds code (a room; a room's posix/, windows/ and web/ folders are
  its own and named in its row), and every room has a README.md; a row
  names no folder that is gone, and no file that does not exist (a file is
  looked for in the row's folder, then from the top of the tree; `name.*`
  is any file of that name).
- Its table of seams has a row for every file of a room's platform
  folders; each row's seam exists, and for each platform either its file
  exists, or its cell says it "takes posix/" or takes "the room's" file
  (which then exists) and it has none.
- src/README.md's table of layers names every room.

Prints each problem and exits 1 if there is one; run by ./run-tests.
`--root DIR` checks another tree.
"""
import glob
import os
import re
import sys

LAYOUT = "docs/how-is-the-code-laid-out.md"
PLATFORM_FOLDERS = ("posix", "windows", "web")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
CODE_SPAN = re.compile(r"`[^`]*`")
TICKED = re.compile(r"`([^`]+)`")
# A backticked name in a row that names a file or a folder.
FILE_NAME = re.compile(r"^[\w./*-]*[\w*]\.(?:\*|h|cpp|c|py|sh|mjs|js|json|html|md|in|cmake|dict)$"
                       r"|^[\w.-]+(?:/[\w.-]+)*/$")


def documents(root):
    found = ["README.md"] if os.path.exists(os.path.join(root, "README.md")) else []
    for pattern in ("docs/**/*.md", "src/**/README.md"):
        found += sorted(os.path.relpath(p, root)
                        for p in glob.glob(os.path.join(root, pattern), recursive=True))
    return found


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = CODE_SPAN.sub(lambda m: m.group(0)[1:-1], heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as handle:
        return {slug(line.lstrip("#")) for line in handle if re.match(r"#{1,6} ", line)}


def prose(text):
    """The text outside fenced and indented code blocks and code spans."""
    lines, fenced = [], False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            continue
        lines.append(CODE_SPAN.sub("", line))
    return lines


def check_links(root, problems):
    for doc in documents(root):
        with open(os.path.join(root, doc), encoding="utf-8") as handle:
            text = handle.read()
        for number, line in enumerate(prose(text), 1):
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target):
                    continue  # a web address: not ours to check
                path, _, anchor = target.partition("#")
                full = os.path.normpath(os.path.join(root, os.path.dirname(doc), path)) \
                    if path else os.path.join(root, doc)
                if not os.path.exists(full) or not full.startswith(os.path.abspath(root)):
                    problems.append(f"{doc}: the link to {target} leads nowhere")
                elif anchor and (not full.endswith(".md") or anchor not in anchors(full)):
                    problems.append(f"{doc}: the link to {target}: {path or doc} has no "
                                    f"heading #{anchor}")


def rooms(root):
    """The folders of src/ that hold code, by path under src/ ('' for src/
    itself), and the platform folders of each."""
    found = {}
    for dirpath, _, names in os.walk(os.path.join(root, "src")):
        if not any(n.endswith((".h", ".cpp")) for n in names):
            continue
        rel = os.path.relpath(dirpath, os.path.join(root, "src")).replace(os.sep, "/")
        rel = "" if rel == "." else rel
        parts = rel.split("/")
        if parts[-1] in PLATFORM_FOLDERS and parts[0] != "backends":
            found.setdefault("/".join(parts[:-1]), set()).add(parts[-1])
        else:
            found.setdefault(rel, set())
    return found


def tables(path, first_heading):
    """The rows (lists of cells) of each table whose first column is
    headed first_heading."""
    rows, inside = [], False
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            if not line.startswith("|"):
                inside = False
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells[0] == first_heading:
                inside = True
            elif inside and not set(cells[0]) <= set("-: "):
                rows.append(cells)
    return rows


def exists(root, folder, name):
    for base in (os.path.join(root, folder), root):
        if glob.glob(os.path.join(base, name.rstrip("/"))):
            return True
    return False


def check_layout(root, problems):
    layout = os.path.join(root, LAYOUT)
    if not os.path.exists(layout):
        problems.append(f"{LAYOUT} is missing")
        return
    found = rooms(root)
    rows = {}
    for cells in tables(layout, "folder"):
        ticked = TICKED.findall(cells[0])
        if not ticked:
            continue
        folder = ticked[0]
        rows[folder] = cells
        if not os.path.isdir(os.path.join(root, folder)):
            problems.append(f"{LAYOUT}: a row names {folder}, which is gone")
            continue
        for name in TICKED.findall(" ".join(cells[1:])):
            if FILE_NAME.match(name) and not exists(root, folder, name):
                problems.append(f"{LAYOUT}: the row of {folder} names {name}, "
                                f"which does not exist")
    for room, platforms in sorted(found.items()):
        folder = f"src/{room}/" if room else "src/"
        if not os.path.exists(os.path.join(root, folder, "README.md")):
            problems.append(f"{folder} has no README.md saying what it holds")
        if folder not in rows:
            problems.append(f"{LAYOUT}: {folder} has no row")
            continue
        named = TICKED.findall(" ".join(rows[folder][1:]))
        for platform in sorted(platforms):
            if not any(n.startswith(platform + "/") for n in named):
                problems.append(f"{LAYOUT}: the row of {folder} names nothing in its "
                                f"{platform}/ folder")

    seams = {}
    for cells in tables(layout, "seam"):
        ticked = TICKED.findall(cells[0])
        if ticked:
            seams[ticked[0]] = cells
    for room, platforms in sorted(found.items()):
        for platform in sorted(platforms):
            for source in sorted(glob.glob(os.path.join(root, "src", room, platform, "*.cpp"))):
                name = os.path.splitext(os.path.basename(source))[0]
                seam = "/".join(p for p in ("src", room, name + ".h") if p)
                if seam not in seams:
                    problems.append(f"{LAYOUT}: {os.path.relpath(source, root)} has no row "
                                    f"for its seam {seam} in the table of seams")
    for seam, cells in sorted(seams.items()):
        if not os.path.exists(os.path.join(root, seam)):
            problems.append(f"{LAYOUT}: the seam {seam} does not exist")
            continue
        folder, base = os.path.split(seam)
        name = os.path.splitext(base)[0]
        for platform, cell in zip(PLATFORM_FOLDERS, cells[2:5]):
            source = f"{folder}/{platform}/{name}.cpp"
            there = os.path.exists(os.path.join(root, source))
            taken = next((t for t in ("takes posix/", "the room's") if cell.startswith(t)), None)
            if taken and there:
                what = "posix/'s file" if taken == "takes posix/" else "the room's file"
                problems.append(f"{LAYOUT}: the seam {seam} says {platform} takes {what}, "
                                f"but {source} exists")
            elif not taken and not there:
                problems.append(f"{LAYOUT}: the seam {seam} has a {platform} cell, "
                                f"but {source} does not exist")
            elif taken == "the room's" and not os.path.exists(
                    os.path.join(root, f"{folder}/{name}.cpp")):
                problems.append(f"{LAYOUT}: the seam {seam} says {platform} takes the room's "
                                f"file, but {folder}/{name}.cpp does not exist")

    readme = os.path.join(root, "src/README.md")
    if os.path.exists(readme):
        layers = set()
        for cells in tables(readme, "folder"):
            layers.update(TICKED.findall(cells[0]))
        for room in sorted(found):
            if (room + "/" if room else "src/") not in layers:
                problems.append(f"src/README.md: the table of layers has no row for "
                                f"{room + '/' if room else 'src/ itself'}")


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if len(argv) == 3 and argv[1] == "--root":
        root = argv[2]
    root = os.path.abspath(root)
    problems = []
    check_links(root, problems)
    check_layout(root, problems)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    print(f"documents: {len(documents(root))} read, every link leads somewhere, "
          f"the layout matches src/")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
