#!/usr/bin/env python3
"""Writes every include of a product header with its folder from the
repository root: "ladder_editor/model/VRKLadderCmtNMManager.h", never
"VRKLadderCmtNMManager.h" or "../model/VRKLadderCmtNMManager.h". The shared
headers of include/ keep their bare names (include/ is on every include path)
and so do the headers the build generates (GENERATED below).

    tools/path_includes.py           rewrite the tree (run it again after
                                     adding sources: it only touches what is
                                     not yet written so)
    tools/path_includes.py --check   list what it would change; exit 1 if any

How a quoted include is resolved, as the compiler would have found it:
  1. a path that names a file from the repository root stays;
  2. a path that names a file from the includer's own folder ("X.h",
     "../mnemonic/X.h") becomes that file's path from the root;
  3. otherwise the product headers whose path ends in the written one (its
     leading "../" left out): one
     is taken; of several, the one nearest the includer (the longest shared
     folder prefix: a test's fixture beside it, the library it belongs to).
An include that resolves to nothing, or to several headers at the same
distance, stops the script with the includer, the line and the candidates;
nothing is written then.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = "include"
# Headers made by the build (configure_file), found on the generated folders
# of the include path.
GENERATED = {"kv_version.h"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"(.*)$')


def tree_files():
    """Tracked and new (not ignored) files, relative to the root; outside a
    git work tree every file but those of build folders and hidden ones."""
    try:
        out = subprocess.run(
            ["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
            check=True, capture_output=True).stdout.decode()
        return sorted({f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f))})
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, subfolders, names in os.walk(ROOT):
            subfolders[:] = [d for d in subfolders if not d.startswith((".", "build"))]
            for name in names:
                found.append(os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/"))
        return sorted(found)


def shared_prefix(a, b):
    parts_a, parts_b = a.split("/"), b.split("/")
    n = 0
    while n < min(len(parts_a), len(parts_b)) and parts_a[n] == parts_b[n]:
        n += 1
    return n


def bare_if_shared(path):
    """A shared header of include/ by its bare name."""
    if path.startswith(SHARED + "/") and path.count("/") == 1:
        return path.split("/", 1)[1]
    return None


def resolve(includer, written, headers, by_name, shared):
    """The root path for <written> as <includer> includes it, None to keep
    it as written, or raises ValueError with the reason."""
    if written in headers:
        return bare_if_shared(written) or None
    if "/" not in written and (written in shared or written in GENERATED):
        return None
    if written.endswith(".moc") or written.startswith(("moc_", "ui_", "qrc_")):
        return None
    here = os.path.dirname(includer)
    local = os.path.normpath(os.path.join(here, written)).replace(os.sep, "/")
    if local in headers:
        return bare_if_shared(local) or local
    # Written from another folder of the include path ("../editor/X.h" from
    # a sibling of ladder_editor/editor/): the part after the climbing.
    tail = re.sub(r"^(\.\.?/)+", "", written)
    name = tail.rsplit("/", 1)[-1]
    candidates = [h for h in by_name.get(name, []) if h == tail or h.endswith("/" + tail)]
    candidates = [h for h in candidates if not h.startswith(SHARED + "/")]
    if not candidates:
        raise ValueError("no product header answers to it")
    if len(candidates) == 1:
        return candidates[0]
    ranked = sorted(candidates, key=lambda h: -shared_prefix(os.path.dirname(h), here))
    best = shared_prefix(os.path.dirname(ranked[0]), here)
    if shared_prefix(os.path.dirname(ranked[1]), here) == best:
        raise ValueError("several headers answer to it, none nearer than another: " + ", ".join(ranked))
    return ranked[0]


def main(argv):
    check = "--check" in argv[1:]
    unknown = [a for a in argv[1:] if a != "--check"]
    if unknown:
        print(__doc__, file=sys.stderr)
        return 2
    files = tree_files()
    headers = {f for f in files if f.endswith((".h", ".hpp"))}
    shared = {f.split("/", 1)[1] for f in headers if f.startswith(SHARED + "/") and f.count("/") == 1}
    by_name = {}
    for h in headers:
        by_name.setdefault(h.rsplit("/", 1)[-1], []).append(h)

    changes = {}
    errors = []
    for f in files:
        if not f.endswith(SOURCE_SUFFIXES):
            continue
        path = os.path.join(ROOT, f)
        with open(path, encoding="utf-8", errors="surrogateescape") as handle:
            lines = handle.read().split("\n")
        changed = False
        for number, line in enumerate(lines):
            match = INCLUDE.match(line)
            if not match:
                continue
            written = match.group(2)
            try:
                target = resolve(f, written, headers, by_name, shared)
            except ValueError as reason:
                errors.append(f"{f}:{number + 1}: #include \"{written}\": {reason}")
                continue
            if target and target != written:
                lines[number] = f'{match.group(1)}"{target}"{match.group(3)}'
                changed = True
                changes.setdefault(f, []).append((number + 1, written, target))
        if changed and not check:
            changes[f].append(lines)

    if errors:
        print("path_includes: cannot resolve these includes (nothing written):", file=sys.stderr)
        for e in errors:
            print("  " + e, file=sys.stderr)
        return 1
    count = 0
    for f, entries in sorted(changes.items()):
        edits = [e for e in entries if isinstance(e, tuple)]
        count += len(edits)
        if check:
            for number, written, target in edits:
                print(f'{f}:{number}: "{written}" -> "{target}"')
        else:
            with open(os.path.join(ROOT, f), "w", encoding="utf-8", errors="surrogateescape") as handle:
                handle.write("\n".join(entries[-1]))
    verb = "would change" if check else "changed"
    print(f"path_includes: {verb} {count} includes in {len(changes)} files", file=sys.stderr)
    return 1 if check and count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
