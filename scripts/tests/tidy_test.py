#!/usr/bin/env python3
"""scripts/tidy's choice of what to check for a change, on a small fake tree: a changed source is checked itself, a
changed header through one source that parses it, and each header's findings count only where it was chosen; every
source that reaches a changed or removed file is found for clang's parse; a check cut by its CPU bound is tried
again."""

import importlib.machinery
import importlib.util
import os
import pathlib
import re
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "tidy"
loader = importlib.machinery.SourceFileLoader("tidy", str(SCRIPT))
tidy = importlib.util.module_from_spec(importlib.util.spec_from_loader("tidy", loader))
loader.exec_module(tidy)

TREE = {
    "keelcodec/include/keelcodec/value.hpp": "",
    "keelcodec/src/value.cpp": '#include "keelcodec/value.hpp"\n',
    # Reached only through another header.
    "keelcodec/src/tag.hpp": "",
    "keelcodec/src/reader.hpp": '#include "tag.hpp"\n',
    "keelcodec/src/reader.cpp": '#include "reader.hpp"\n',
    # Two headers of one name: a source includes one of them by its path.
    "corvel-core/src/copy/plan.hpp": "",
    "corvel-core/src/share/plan.hpp": "",
    "corvel-core/src/share/pack.cpp": '#include "share/plan.hpp"\n#include "gone.hpp"\n',
    "corvel-core/src/orphan.hpp": "",
    # A library header named the way the app and the tests name them.
    "keelcodec/tests/value_test.cpp": "#include <keelcodec/value.hpp>\n#include <vector>\n",
    # A source that no target builds.
    "fuzz/decode_fuzzer.cpp": '#include "keelcodec/value.hpp"\n',
}
BUILT = ["keelcodec/src/value.cpp", "keelcodec/src/reader.cpp", "corvel-core/src/share/pack.cpp",
         "keelcodec/tests/value_test.cpp"]


class PlanForChange(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        for name, text in TREE.items():
            path = pathlib.Path(self.root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        self.graph = tidy.include_graph_of(self.root)
        self.sources = [self.path(name) for name in BUILT]

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.root, name)

    def plan(self, *changed):
        """Each planned source, relative to the tree, with the changed headers whose findings count there."""
        planned = tidy.plan_changed([self.path(name) for name in changed], self.sources, self.graph)
        return {os.path.relpath(source, self.root): sorted(name for name in TREE if re.match(header_filter,
                                                                                           self.path(name)))
                for source, header_filter in planned}

    def test_each_change_is_checked_through_one_source(self):
        cases = [
            ("a source, none of its headers' findings", ["keelcodec/src/reader.cpp"],
             {"keelcodec/src/reader.cpp": []}),
            ("a header through its own source", ["keelcodec/include/keelcodec/value.hpp"],
             {"keelcodec/src/value.cpp": ["keelcodec/include/keelcodec/value.hpp"]}),
            ("a header reached only through another", ["keelcodec/src/tag.hpp"],
             {"keelcodec/src/reader.cpp": ["keelcodec/src/tag.hpp"]}),
            ("the header of that name the source names", ["corvel-core/src/share/plan.hpp"],
             {"corvel-core/src/share/pack.cpp": ["corvel-core/src/share/plan.hpp"]}),
            ("its namesake, which no source includes", ["corvel-core/src/copy/plan.hpp"], {}),
            ("a source and headers at once",
             ["keelcodec/src/reader.cpp", "keelcodec/src/reader.hpp", "keelcodec/src/tag.hpp"],
             {"keelcodec/src/reader.cpp": ["keelcodec/src/reader.hpp", "keelcodec/src/tag.hpp"]}),
            ("a header no source includes, a source no target builds",
             ["corvel-core/src/orphan.hpp", "fuzz/decode_fuzzer.cpp"], {}),
        ]
        for name, changed, expected in cases:
            self.assertEqual(self.plan(*changed), expected, name)

    def test_every_source_that_reaches_a_change_is_found(self):
        removed = self.path("corvel-core/src/share/gone.hpp")
        graph = tidy.include_graph_of(self.root, [removed])
        cases = [
            ("a header, named in both forms", ["keelcodec/include/keelcodec/value.hpp"],
             ["keelcodec/src/value.cpp", "keelcodec/tests/value_test.cpp"]),
            ("a header two includes away", ["keelcodec/src/tag.hpp"], ["keelcodec/src/reader.cpp"]),
            ("a header gone from the tree", ["corvel-core/src/share/gone.hpp"], ["corvel-core/src/share/pack.cpp"]),
            ("a source itself", ["keelcodec/src/reader.cpp"], ["keelcodec/src/reader.cpp"]),
            ("a header no source includes, a source no target builds",
             ["corvel-core/src/orphan.hpp", "fuzz/decode_fuzzer.cpp"], []),
        ]
        for name, changed, expected in cases:
            reached = tidy.reaching([self.path(file) for file in changed], self.sources, graph)
            self.assertEqual([os.path.relpath(source, self.root) for source in reached], expected, name)


# A command that spins without end on its first `cut` runs, counted in a file, and then prints and exits as asked.
SPINNER = """
import pathlib, sys
counter = pathlib.Path(sys.argv[1])
runs = int(counter.read_text()) + 1 if counter.exists() else 1
counter.write_text(str(runs))
while runs <= int(sys.argv[2]):
    pass
print("checked")
sys.exit(int(sys.argv[3]))
"""


class BoundedRuns(unittest.TestCase):
    """A check cut by its CPU bound is tried again, and fails, saying so, once every try was cut; one that ends of
    itself, even failing, is not tried again."""

    def test_a_run_cut_by_its_bound_is_tried_again(self):
        cases = [
            ("ends at once", 0, 0, 4, (0, "checked\n"), 1),
            ("cut twice, then ends", 2, 0, 4, (0, "checked\n"), 3),
            ("ends with findings: not tried again", 0, 1, 4, (1, "checked\n"), 1),
            ("cut every time", 9, 0, 2, (1, ""), 2),
        ]
        for name, cut, status, tries, expected, runs in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                counter = os.path.join(folder, "runs")
                command = [sys.executable, "-c", SPINNER, counter, str(cut), str(status)]
                result = tidy.bounded_run(command, cpu_seconds=1, tries=tries)
                self.assertEqual(result[:2], expected)
                self.assertEqual(int(pathlib.Path(counter).read_text()), runs)
                if cut >= tries:
                    self.assertIn(f"did not finish within 1 CPU-seconds, {tries} times in a row", result[2])


if __name__ == "__main__":
    unittest.main()
