#!/usr/bin/env python3
"""cmake/CorvelTests.cmake configured on a small fake layer: test files of one name in two folders of a layer must
stop the configure naming both, since the CTest entry and --test-file know a test file by its name alone."""

import pathlib
import subprocess
import tempfile
import unittest

TESTS_CMAKE = pathlib.Path(__file__).resolve().parent.parent.parent / "cmake" / "CorvelTests.cmake"

PROJECT = f"""\
cmake_minimum_required(VERSION 3.25)
project(probe CXX)
enable_testing()
add_library(GTest::gtest INTERFACE IMPORTED)
add_library(GTest::gmock INTERFACE IMPORTED)
include("{TESTS_CMAKE.as_posix()}")
corvel_add_test_programs("${{CMAKE_CURRENT_SOURCE_DIR}}/layer/tests" PROGRAM layer_tests BY_SUBJECT)
corvel_add_folder_test_program("${{CMAKE_CURRENT_SOURCE_DIR}}/app/tests" PROGRAM app_view_tests FOLDERS main_view)
corvel_add_folder_test_program("${{CMAKE_CURRENT_SOURCE_DIR}}/app/tests" PROGRAM app_editors_tests
                               FOLDERS formation_editor)
"""


def configure(test_files):
    """The exit code and output of configuring the probe project with the given test files (empty sources)."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "CMakeLists.txt").write_text(PROJECT, encoding="utf-8")
        for name in test_files:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text("", encoding="utf-8")
        done = subprocess.run(["cmake", "-S", str(root), "-B", str(root / "build")], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


BASE = ["layer/tests/settings/writer_test.cpp", "layer/tests/share/pack_test.cpp",
        "app/tests/main_view/drag_preview_test.cpp", "app/tests/formation_editor/formation_drag_test.cpp"]


class TestNames(unittest.TestCase):
    def test_each_file_name_once_per_layer_configures(self):
        code, output = configure(BASE)
        self.assertEqual(code, 0, output)

    def test_one_name_in_two_folders_of_a_layer_stops_the_configure_naming_both(self):
        cases = [
            # name, the second file, the first file, the entry both would be
            ("two programs' folders of the app", "app/tests/formation_editor/drag_preview_test.cpp",
             "app/tests/main_view/drag_preview_test.cpp", "app_drag_preview_test"),
            ("two subjects of a layer", "layer/tests/share/writer_test.cpp", "layer/tests/settings/writer_test.cpp",
             "layer_writer_test"),
        ]
        for name, second, first, entry in cases:
            with self.subTest(name):
                code, output = configure(BASE + [second])
                self.assertNotEqual(code, 0, output)
                flat = " ".join(output.split())
                self.assertIn(f"{pathlib.Path(first).name[:-4]}.cpp: the CTest entry {entry}", flat)
                self.assertIn(second, flat)
                self.assertIn(first, flat)


if __name__ == "__main__":
    unittest.main()
