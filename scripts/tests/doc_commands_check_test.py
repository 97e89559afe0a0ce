#!/usr/bin/env python3
"""scripts/doc-commands-check on a small fake checkout: a configured build folder (a build.ninja of phony targets and
a CTest file), a script, a test source and a benchmark source. A README whose commands all hold passes; each command
broken in one way fails, naming its line and what is wrong."""

import pathlib
import subprocess
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent.parent / "doc-commands-check"

CHECKOUT = {
    "build/CMakeCache.txt": "",
    "build/build.ninja": "rule phony_rule\n  command = true\n"
                         "build lib_tests: phony\nbuild lib/lib_tests: phony\nbuild scan_bench: phony\n",
    "build/CTestTestfile.cmake": 'add_test(lib_writer_test "/bin/true")\n'
                                 'set_tests_properties(lib_writer_test PROPERTIES LABELS "slow")\n',
    "scripts/tidy": '#!/bin/sh\ncase "$1" in --all) ;; esac\n',
    "scripts/windows-app-test": '#!/bin/sh\nctest "$@"\n',
    "lib/tests/settings/writer_test.cpp": "TEST(WriteSettingsFile, KeepsTheOldFileOnFailure)\n{\n}\n",
    "bench/scan_bench.cpp": "BENCHMARK(BM_ScanManyProfiles)->Arg(10);\n",
}

# Every kind of command the check knows, each as written right.
README = """\
# Probe

    cmake --build build --target lib_tests
    ctest --test-dir build -R lib_writer_test --output-on-failure
    build/lib/lib_tests --test-file=writer_test --gtest_filter='WriteSettingsFile.*'
    scripts/tidy --all lib/tests        # a comment
    CORVEL_JOBS=2 taskset -c 0,1 bash -c 'time scripts/tidy --all'
    build/bench/scan_bench --benchmark_filter='Scan|Copy' --benchmark_repetitions=3 \\
        --benchmark_min_time=1
    scripts/windows-app-test -R anything  # ctest takes the options
    build-other/any_program
    cmake --build build --target <name>_bench

Inline too: `ctest -L slow` runs them, `scripts/tidy --all <FOLDER>...` checks them, `build/` holds them.

    {
      "customEvePath": "/home/me"
    }
"""


def check(readme):
    """The exit code and output of the check on the fake checkout with `readme` as its README."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in {**CHECKOUT, "README.md": readme}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        done = subprocess.run([str(CHECK), str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class DocCommandsCheck(unittest.TestCase):
    def test_commands_that_hold_pass(self):
        # Eleven commands: the nine of the block and two inline; the folder named inline and the JSON are none.
        code, report = check(README)
        self.assertEqual(code, 0, report)
        self.assertIn("not checked: build-other is not configured here", report)
        self.assertIn("11 commands of README.md, 0 failing", report)

    def test_each_broken_command_fails_naming_its_line_and_fault(self):
        cases = [
            # what is broken, the line as written, what the report must say
            ("a target the build lacks", "    cmake --build build --target lib_test",
             "build has no target lib_test"),
            ("a program the build makes none of", "    build/lib/lib_test --test-file=writer_test",
             "build has no target lib_test"),
            ("a test pattern choosing none", "    ctest --test-dir build -R lib_reader_test",
             "no test of build is chosen by -R lib_reader_test"),
            ("a label no test has, inline", "Run `ctest -L fast` for them.", "no test of build is chosen by -L fast"),
            ("a test file of no such name", "    build/lib/lib_tests --test-file=reader_test",
             "--test-file=reader_test: no such test file in its layer"),
            ("a filter matching no test of the file", "    build/lib/lib_tests --test-file=writer_test "
             "--gtest_filter='ReadSettingsFile.*'", "--gtest_filter=ReadSettingsFile.* matches no test"),
            ("a script that is not there", "    scripts/tidi --all", "no script scripts/tidi"),
            ("a path of the checkout that is not there, as a variable's value", "    FILE=$PWD/scripts/fonts.conf "
             "scripts/tidy --all", "no such path scripts/fonts.conf"),
            ("an option the script does not handle", "    scripts/tidy --every", "scripts/tidy handles no option --every"),
            ("the script inside bash -c", "    taskset -c 0,1 bash -c 'time scripts/tidy --every'",
             "scripts/tidy handles no option --every"),
            ("a benchmark filter matching none, continued", "    build/bench/scan_bench \\\n        "
             "--benchmark_filter=Copy", "--benchmark_filter=Copy matches none of build/bench/scan_bench's"),
            ("a flag Google Benchmark lacks", "    build/bench/scan_bench --benchmark_mintime=1",
             "Google Benchmark has no flag --benchmark_mintime"),
            ("an option the build lacks", "    cmake -S . -B build-bench -DCORVEL_BUILD_BENCHES=ON",
             "the build has no option CORVEL_BUILD_BENCHES"),
        ]
        for name, line, message in cases:
            with self.subTest(name):
                code, report = check(f"{README}\n{line}\n")
                self.assertEqual(code, 1, report)
                self.assertIn(f"README.md:{README.count(chr(10)) + 2}: ", report)
                self.assertIn(message, report)
                self.assertIn("1 failing", report)


if __name__ == "__main__":
    unittest.main()
