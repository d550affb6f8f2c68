#!/usr/bin/env python3
"""Writes every include of a product header with its folder from the
repository root: "ladder_editor/model/VRKLadderCmtNMManager.h", never
"VRKLadderCmtNMManager.h" or "../model/VRKLadderCmtNMManager.h". The shared
headers of include/ keep their bare names (include/ is on every include path)
and so do the headers the build generates (GENERATED below). Then it sorts
every block of consecutive #include lines as clang-format sorts them with the
project's .clang-format (see "How a block is sorted" below), so the formatter
never reorders an include the script wrote.

    tools/path_includes.py           rewrite the tree (run it again after
                                     adding sources or on any tree: it only
                                     touches what is not yet written so)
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

How a block is sorted (clang-format's include sorting under the style
.clang-format names: Google's, IncludeBlocks: Preserve, SortIncludes:
CaseSensitive; the script stops when .clang-format asks for anything else):
  - a block is a run of #include lines; any other line ends it: a blank
    line, a comment, #if/#endif, #define, code. Nothing moves out of its
    block, so an include that must come before another stays ahead of it
    when a blank line or a comment stands between them. Lines between
    "// clang-format off" and "// clang-format on" (and inside a raw string
    literal) are left as they are;
  - in a block, by rank and then by the name as written, quotes or angle
    brackets included, byte by byte: first the main header of a source (in
    its first block, the first quoted include whose name is the source's
    own: "x/Foo.h" of Foo.cpp or of Foo_test.cpp), then <*.h> headers, then
    the other <...> headers, then the "..." ones;
  - a line the same as the one before it after the sort is dropped.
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

# What clang-format takes for an include line, and the name it sorts by (the
# second group: the name with its quotes or angle brackets).
SORTED_INCLUDE = re.compile(r'^[\t ]*#[\t ]*(import|include)[^"<]*(["<][^">]*[">])')
# The opening of a raw string literal: an include inside one is text.
RAW_STRING = re.compile(r'R"([\[A-Za-z0-9_{}#<>%:;.?*+/^&$|~!=,\'\-\]]*)\(')
# Google's include categories: (pattern, rank); the first that matches gives
# the rank, the main header ranks 0.
CATEGORIES = [(re.compile(r"^<ext/.*\.h>", re.I), 2), (re.compile(r"^<.*\.h>", re.I), 1),
              (re.compile(r"^<.*", re.I), 2), (re.compile(r".*", re.I), 3)]
MAIN_SUFFIX = r"([-_](test|unittest))?$"
SOURCE_FILE = (".c", ".cc", ".cpp", ".c++", ".cxx", ".m", ".mm")
# The include settings of .clang-format the sort above follows: the ones it
# must give so, the ones it may leave to Google's style (the value given) and
# the ones it must leave to Google's.
STYLE_REQUIRED = {"BasedOnStyle": ("google",), "IncludeBlocks": ("preserve",)}
STYLE_DEFAULTED = {"SortIncludes": ("casesensitive", "true")}
STYLE_FIXED_KEYS = ("IncludeCategories", "IncludeIsMainRegex", "IncludeIsMainSourceRegex")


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


def style_problem():
    """Why .clang-format asks for an include order other than the one
    sort_blocks() writes, or None."""
    try:
        with open(os.path.join(ROOT, ".clang-format"), encoding="utf-8") as handle:
            text = handle.read()
    except OSError:
        return "no .clang-format at the source root"
    settings = {}
    for line in text.split("\n"):
        match = re.match(r"^([A-Za-z]+)\s*:\s*(.*?)\s*(#.*)?$", line)
        if match:
            settings[match.group(1)] = match.group(2).strip("'\"")
    for key, values in list(STYLE_REQUIRED.items()) + list(STYLE_DEFAULTED.items()):
        if key in STYLE_REQUIRED or key in settings:
            if settings.get(key, "").lower() not in values:
                return f"{key} is {settings.get(key, '(not set)')!r}, the script sorts as {values[0]!r}"
    for key in STYLE_FIXED_KEYS:
        if key in settings:
            return f"{key} is set; the script sorts by Google's"
    if "Language" in settings or text.count("---") > 1:
        return "several styles in one file"
    return None


def main_header(includer, name):
    """Whether <name> (quotes included) is the main header of <includer>, as
    clang-format tells it: the header's stem starts the source's stem and the
    rest is at most a _test / -test / _unittest ending."""
    if not name.startswith('"'):
        return False
    header_stem = os.path.splitext(os.path.basename(name[1:-1]))[0]
    file_name = os.path.basename(includer)
    file_stem = os.path.splitext(file_name)[0]
    matching_stem = file_name[:file_name.find(".", 1)] if file_name.find(".", 1) > 0 else file_name
    if matching_stem.lower().startswith(header_stem.lower()):
        matching = matching_stem
    elif file_stem.lower() == header_stem.lower():
        matching = file_stem
    else:
        return False
    try:
        return re.search(header_stem + MAIN_SUFFIX, matching, re.I) is not None
    except re.error:
        return re.search(re.escape(header_stem) + MAIN_SUFFIX, matching, re.I) is not None


def sort_blocks(includer, lines):
    """<lines> with each block of includes sorted as clang-format sorts it,
    and the first line (1-based) of every block that changed."""
    is_source = includer.endswith(SOURCE_FILE)
    out = list(lines)
    moved = []
    block = []  # (line index, name, rank)
    first_block = True
    main_found = False
    formatting_off = False
    raw_end = ')"'
    continued = False

    def flush():
        if not block:
            return
        order = sorted(block, key=lambda entry: (entry[2], entry[1].encode("utf-8", "surrogateescape")))
        texts = []
        for entry in order:
            text = lines[entry[0]]
            if not texts or texts[-1].strip() != text.strip():
                texts.append(text)
        first, last = block[0][0], block[-1][0]
        if texts != lines[first:last + 1]:
            out[first:last + 1] = texts + [None] * (last + 1 - first - len(texts))
            moved.append(first + 1)
        block.clear()

    for index, line in enumerate(lines):
        trimmed = line.strip()
        raw = RAW_STRING.search(trimmed)
        if raw:
            raw_end = ")" + raw.group(1) + '"'
            formatting_off = True
        if raw_end in trimmed:
            formatting_off = False
        if trimmed in ("// clang-format off", "/* clang-format off */"):
            formatting_off = True
        elif trimmed in ("// clang-format on", "/* clang-format on */"):
            formatting_off = False
        if formatting_off:
            continue
        joined, continued = continued, trimmed.endswith("\\")
        match = SORTED_INCLUDE.match(line)
        # An include continued over lines, or opening a comment it does not
        # close, stays where it is and ends the block.
        if match and not joined and not continued and not ("/*" in line and "*/" not in line):
            name = match.group(2)
            rank = next(r for pattern, r in CATEGORIES if pattern.match(name))
            if is_source and first_block and not main_found and main_header(includer, name):
                rank = 0
                main_found = True
            block.append((index, name, rank))
        elif block:
            flush()
            first_block = trimmed.startswith("#pragma hdrstop")
    flush()
    return [line for line in out if line is not None], moved


def main(argv):
    check = "--check" in argv[1:]
    unknown = [a for a in argv[1:] if a != "--check"]
    if unknown:
        print(__doc__, file=sys.stderr)
        return 2
    problem = style_problem()
    if problem:
        print(f"path_includes: .clang-format sorts includes otherwise ({problem}); "
              "teach sort_blocks() the new order first", file=sys.stderr)
        return 1
    files = tree_files()
    headers = {f for f in files if f.endswith((".h", ".hpp"))}
    shared = {f.split("/", 1)[1] for f in headers if f.startswith(SHARED + "/") and f.count("/") == 1}
    by_name = {}
    for h in headers:
        by_name.setdefault(h.rsplit("/", 1)[-1], []).append(h)

    changes = {}
    unsorted = {}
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
        lines, moved = sort_blocks(f, lines)
        if moved:
            unsorted[f] = moved
            changes.setdefault(f, [])
            changed = True
        if changed and not check:
            changes[f].append(lines)

    if errors:
        print("path_includes: cannot resolve these includes (nothing written):", file=sys.stderr)
        for e in errors:
            print("  " + e, file=sys.stderr)
        return 1
    count = 0
    blocks = 0
    for f, entries in sorted(changes.items()):
        edits = [e for e in entries if isinstance(e, tuple)]
        count += len(edits)
        blocks += len(unsorted.get(f, []))
        if check:
            for number, written, target in edits:
                print(f'{f}:{number}: "{written}" -> "{target}"')
            for number in unsorted.get(f, []):
                print(f"{f}:{number}: includes out of order")
        else:
            with open(os.path.join(ROOT, f), "w", encoding="utf-8", errors="surrogateescape") as handle:
                handle.write("\n".join(entries[-1]))
    verbs = ("would change", "would sort") if check else ("changed", "sorted")
    print(f"path_includes: {verbs[0]} {count} includes and {verbs[1]} {blocks} include blocks "
          f"in {len(changes)} files", file=sys.stderr)
    return 1 if check and (count or blocks) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
