#!/usr/bin/env python3
"""scripts/check-dependencies run on small fake source trees: each planted fault must fail it, a clean tree and a
tree whose faults are all in the baseline must pass."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "check-dependencies"

LAYERS = """\
# lowest first
ui
store tasks
copy backups
main_window
app_shell
"""

# A tree that keeps the rule: each folder includes only its own line or lower ones, peers one way only.
CLEAN = {
    "ui/button.hpp": "#pragma once\n",
    "ui/button.cpp": '#include "ui/button.hpp"\n#include "palette.hpp"\n',
    "ui/palette.hpp": "#pragma once\n",
    "store/store.hpp": '#pragma once\n#include "ui/button.hpp"\n',
    "tasks/job.hpp": '#pragma once\n#include "store/store.hpp"\n',
    "copy/copy.cpp": '#include "tasks/job.hpp"\n#include <QWidget>\n#include "generated_table.hpp"\n',
    "backups/list.cpp": '#include "copy/copy.hpp"\n',
    "copy/copy.hpp": "#pragma once\n",
    "main_window/window.cpp": '#include "copy/copy.hpp"\n#include "backups/list.hpp"\n',
    "backups/list.hpp": "#pragma once\n",
    "main.cpp": '#include "main_window/window.hpp"\n',
    "main_window/window.hpp": "#pragma once\n",
}


def run(files, layers=LAYERS, baseline=None):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder) / "src"
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        (root / "LAYERS").write_text(layers, encoding="utf-8")
        if baseline is not None:
            (root / "LAYERS.baseline").write_text(baseline, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True, cwd=folder)
        return done.returncode, done.stderr


def planted(path, line):
    return {**CLEAN, path: CLEAN.get(path, "") + line}


class CheckDependencies(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_each_planted_fault_fails_naming_the_include(self):
        cases = [
            # name, files, what the report must say
            ("kit reaches up", planted("ui/button.cpp", '#include "store/store.hpp"\n'),
             ["ui -> store: store is in a higher layer than ui", "src/ui/button.cpp:3"]),
            ("kit reaches up by a path from its own folder",
             planted("ui/button.cpp", '#include "../store/store.hpp"\n'), ["ui -> store", "src/ui/button.cpp:3"]),
            ("feature includes the main window", planted("copy/copy.cpp", '#include "main_window/window.hpp"\n'),
             ["copy -> main_window", "src/copy/copy.cpp:4"]),
            ("feature includes the app shell",
             {**planted("backups/list.cpp", '#include "main.hpp"\n'), "main.hpp": "#pragma once\n"},
             ["backups -> app_shell"]),
            ("peers include each other", planted("copy/copy.hpp", '#include "backups/list.hpp"\n'),
             ["copy -> backups: part of a cycle among backups, copy", "backups -> copy: part of a cycle",
              "src/copy/copy.hpp:2", "src/backups/list.cpp:1"]),
            ("a cycle of three peers",
             {**CLEAN, "a/a.hpp": '#include "b/b.hpp"\n', "b/b.hpp": '#include "c/c.hpp"\n',
              "c/c.hpp": '  #  include "a/a.hpp"\n'},
             ["a -> b: part of a cycle among a, b, c", "b -> c", "c -> a"]),
            ("a folder in no layer", {**CLEAN, "sharing/share.cpp": "\n"}, ["sharing is in no layer"]),
        ]
        layers_with_abc = LAYERS.replace("copy backups", "copy backups a b c")
        for name, files, messages in cases:
            with self.subTest(name):
                code, report = run(files, layers=layers_with_abc)
                self.assertEqual(code, 1, report)
                for message in messages:
                    self.assertIn(message, report)

    def test_the_baseline_lets_known_faults_pass_and_must_shrink_with_them(self):
        upward = planted("ui/button.cpp", '#include "store/store.hpp"\n')
        self.assertEqual(run(upward, baseline="# known\nui -> store\n")[0], 0)

        code, report = run(upward, baseline="ui -> store\ncopy -> main_window\n")
        self.assertEqual(code, 1)
        self.assertIn("LAYERS.baseline:2: copy -> main_window is no longer a violation; delete the line", report)

        code, report = run(planted("ui/button.cpp", '#include "tasks/job.hpp"\n'), baseline="ui -> store\n")
        self.assertEqual(code, 1)
        self.assertIn("ui -> tasks: tasks is in a higher layer than ui", report)

        code, report = run(CLEAN, baseline="ui store\n")
        self.assertEqual(code, 1)
        self.assertIn("LAYERS.baseline:1: expected 'from -> to'", report)


if __name__ == "__main__":
    unittest.main()
