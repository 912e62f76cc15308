#!/usr/bin/env python3
"""Splits a resource tree into what a page loads before its first frame and
what follows in the background.

    stage-files.py RESOURCES LOAD_ORDER OUT

LOAD_ORDER lists shell patterns on paths in the tree under two headings,
"first:" and "later:". Files that match a "first:" pattern go to OUT/first/
(the page's data file); every other file goes to OUT/later/, and
OUT/later-files.json lists them as [path, size] pairs, group by group in the
order of the "later:" patterns, then the files that match none, each group
by path. '*' matches across folders; '#' starts a comment.
"""
import fnmatch
import json
import os
import shutil
import sys


def read_order(path):
    groups = {"first": [], "later": []}
    heading = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.endswith(":") and line[:-1] in groups:
                heading = line[:-1]
            elif heading is None:
                sys.exit(f"{path}:{number}: a pattern before 'first:' or 'later:'")
            else:
                groups[heading].append(line)
    return groups["first"], groups["later"]


def tree_files(root):
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(found)


def place(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: stage-files.py RESOURCES LOAD_ORDER OUT")
    resources, order_file, out = sys.argv[1:]
    first_patterns, later_patterns = read_order(order_file)
    files = tree_files(resources)
    if not files:
        sys.exit(f"stage-files: {resources} holds no files")

    def matches(path, patterns):
        return any(fnmatch.fnmatchcase(path, p) for p in patterns)

    first = [f for f in files if matches(f, first_patterns)]
    rest = [f for f in files if f not in set(first)]
    rank = {}
    for f in rest:
        rank[f] = next((i for i, p in enumerate(later_patterns) if fnmatch.fnmatchcase(f, p)), len(later_patterns))
    later = sorted(rest, key=lambda f: (rank[f], f))

    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "first"))
    os.makedirs(os.path.join(out, "later"))
    for f in first:
        place(os.path.join(resources, f), os.path.join(out, "first", f))
    index = []
    for f in later:
        place(os.path.join(resources, f), os.path.join(out, "later", f))
        index.append([f, os.path.getsize(os.path.join(resources, f))])
    with open(os.path.join(out, "later-files.json.part"), "w", encoding="utf-8") as f:
        json.dump({"files": index}, f, separators=(",", ":"))
    os.replace(os.path.join(out, "later-files.json.part"), os.path.join(out, "later-files.json"))
    first_bytes = sum(os.path.getsize(os.path.join(resources, f)) for f in first)
    later_bytes = sum(size for _, size in index)
    print(f"stage-files: {len(first)} files ({first_bytes} bytes) first, {len(later)} ({later_bytes} bytes) later")


if __name__ == "__main__":
    main()
