#!/usr/bin/env python3
"""scripts/test-programs on small stand-in programs: each runs with a temporary and a runtime folder of its own,
what it leaves there is listed and removed, and --label-env reaches only the programs of its label."""

import importlib.machinery
import importlib.util
import os
import pathlib
import stat
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "test-programs"
loader = importlib.machinery.SourceFileLoader("test_programs", str(SCRIPT))
test_programs = importlib.util.module_from_spec(importlib.util.spec_from_loader("test_programs", loader))
loader.exec_module(test_programs)


class TemporaryFolderOfEachProgram(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def program(self, body):
        path = pathlib.Path(self.folder.name, "program")
        path.write_text("#!/bin/sh\n" + body, encoding="utf-8")
        path.chmod(path.stat().st_mode | stat.S_IXUSR)
        return str(path)

    def test_what_a_program_leaves_is_listed_and_removed(self):
        cases = [
            ("nothing left", 'touch "$TMPDIR/made" && rm "$TMPDIR/made"', 0, []),
            ("a file", 'touch "$TMPDIR/drone_groups.json"', 0, ["drone_groups.json"]),
            ("nested folders", 'mkdir -p "$TMPDIR/corvel-test-1/home/.config"', 0,
             ["corvel-test-1", "corvel-test-1/home", "corvel-test-1/home/.config"]),
            ("a failing program's too", 'touch "$TMPDIR/blocked"; exit 3', 3, ["blocked"]),
            ("a socket in the runtime folder", 'touch "$XDG_RUNTIME_DIR/corvel-1f.sock"', 0,
             ["$XDG_RUNTIME_DIR/corvel-1f.sock"]),
        ]
        for name, body, status, left in cases:
            temporary = os.path.join(self.folder.name, "tmp")
            output, got_status, _, got_left = test_programs.run(self.program(body), {}, [], temporary)
            self.assertEqual((got_status, got_left), (status, left), name)
            self.assertFalse(os.path.exists(temporary) or os.path.exists(temporary + "-runtime"), name)
            if left:
                self.assertIn("left these in its temporary or runtime folder", output, name)

    def test_label_env_reaches_only_its_label_and_env_reaches_all(self):
        programs = {"app": ({"QT_QPA_PLATFORM": "offscreen"}, {"app", "screenshots"}), "lib": ({}, set())}
        environments = test_programs.environments_of(programs, {"EXTRA": "1"}, [["app", "FONTCONFIG_FILE=a=b"]])
        self.assertEqual(environments, {"app": {"QT_QPA_PLATFORM": "offscreen", "FONTCONFIG_FILE": "a=b", "EXTRA": "1"},
                                        "lib": {"EXTRA": "1"}})


if __name__ == "__main__":
    unittest.main()
