#!/usr/bin/env python3
"""The include sorting of tools/path_includes.py: each case is a file's text
before and after; where clang-format is installed, it must agree on the order
of the include lines (the script keeps the formatter from reordering them)."""

import os
import re
import shutil
import subprocess
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
import path_includes  # noqa: E402

# (file name, text, sorted text); None: already sorted, left alone.
CASES = [
    ("ladder/Foo.cpp",
     '#include <vector>\n#include "b/Bar.h"\n#include "a/Foo.h"\n#include <stdio.h>\n',
     '#include "a/Foo.h"\n#include <stdio.h>\n#include <vector>\n#include "b/Bar.h"\n'),
    # The own header ranks first in a test source too, and only in the
    # first block; a header's first include is not the main one.
    ("ladder/tests/foo_test.cpp",
     '#include "z/foo.h"\n#include "a/x.h"\n\n#include "b/foo.h"\n#include "a/y.h"\n',
     '#include "z/foo.h"\n#include "a/x.h"\n\n#include "a/y.h"\n#include "b/foo.h"\n'),
    ("ladder/Foo.h",
     '#include "z/Foo.h"\n#include "a/Bar.h"\n',
     '#include "a/Bar.h"\n#include "z/Foo.h"\n'),
    # By the name as written, byte by byte: capitals before small letters.
    ("x.h",
     '#include "a/bar.h"\n#include "a/Baz.h"\n#include <QWidget>\n#include <ext/x.h>\n#include <QString>\n'
     '#include <sys/mman.h>\n',
     '#include <sys/mman.h>\n#include <QString>\n#include <QWidget>\n#include <ext/x.h>\n#include "a/Baz.h"\n'
     '#include "a/bar.h"\n'),
    # Blank lines, comments and preprocessor lines end a block; nothing
    # crosses them; a trailing comment goes with its include.
    ("x.cpp",
     '#include "b.h"\n// first\n#include "a.h"  // why\n#include <map>\n#if X\n'
     '#include "d.h"\n#include "c.h"\n#endif\n#include "f.h"\n\n#include "e.h"\n',
     '#include "b.h"\n// first\n#include <map>\n#include "a.h"  // why\n#if X\n'
     '#include "c.h"\n#include "d.h"\n#endif\n#include "f.h"\n\n#include "e.h"\n'),
    # The formatter's off switch and raw strings keep their lines.
    ("x.cpp",
     '// clang-format off\n#include "b.h"\n#include "a.h"\n// clang-format on\n'
     'auto s = R"x(\n#include "d.h"\n#include "c.h"\n)x";\n',
     None),
    # A line the same as the one before it after the sort goes.
    ("x.h",
     '#include "b.h"\n#include "a.h"\n#include "b.h"\n',
     '#include "a.h"\n#include "b.h"\n'),
    ("x.h", '#include "a.h"\n#include "b.h"\n', None),
]


def sort_text(name, text):
    lines, _ = path_includes.sort_blocks(name, text.split("\n"))
    return "\n".join(lines)


class SortBlocksTest(unittest.TestCase):
    def test_cases(self):
        for name, text, expected in CASES:
            with self.subTest(name=name, text=text):
                got = sort_text(name, text)
                self.assertEqual(got, text if expected is None else expected)
                # A second run changes nothing.
                self.assertEqual(sort_text(name, got), got)
                _, moved = path_includes.sort_blocks(name, got.split("\n"))
                self.assertEqual(moved, [])

    @unittest.skipUnless(shutil.which("clang-format"), "clang-format is not installed")
    def test_clang_format_agrees(self):
        include = re.compile(r"^\s*#\s*include")
        style = os.path.join(os.path.dirname(TOOLS), ".clang-format")
        for name, text, expected in CASES:
            with self.subTest(name=name, text=text):
                formatted = subprocess.run(
                    ["clang-format", "--style=file:" + style, "--assume-filename=" + name],
                    input=text.encode(), check=True, capture_output=True).stdout.decode()
                ours = sort_text(name, text)
                self.assertEqual([l for l in formatted.split("\n") if include.match(l)],
                                 [l for l in ours.split("\n") if include.match(l)])

    def test_style_is_the_one_modelled(self):
        self.assertIsNone(path_includes.style_problem())


if __name__ == "__main__":
    unittest.main()
