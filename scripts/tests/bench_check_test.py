#!/usr/bin/env python3
"""scripts/bench-check on a fake build folder whose compile database names bench sources: a source that does not
compile, or compiles with a warning, fails the check and is named; a clean one passes; no object is written either
way (the check must not build the benchmarks); a folder whose database holds no bench source is an error, not a
pass."""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SCRIPT = ROOT / "scripts" / "bench-check"

SOURCES = {
    "clean": "int main() { return 0; }\n",
    "broken": "int main() { return missing_function(); }\n",
    "warning": "int main() { int unused = 0; return 0; }\n",
}


class BenchCheck(unittest.TestCase):
    def run_check(self, entries):
        """Runs the check on a build folder holding the named sources as bench sources; gives the result."""
        build = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        database = []
        for index, name in enumerate(entries):
            source = build / f"{name}.cpp"
            source.write_text(SOURCES[name])
            # The database names a bench source (what the check picks); the command compiles the fixture.
            database.append({"directory": str(build), "file": str(ROOT / "bench" / f"fake_{index}_bench.cpp"),
                             "command": f"c++ -Wall -c {source} -o {build / name}.o"})
        (build / "compile_commands.json").write_text(json.dumps(database))
        result = subprocess.run([sys.executable, str(SCRIPT), str(build)], capture_output=True, text=True,
                                env={**os.environ, "CORVEL_JOBS": "2"})
        self.assertEqual(list(build.glob("*.o")), [], "the check wrote an object")
        return result

    def test_each_source_that_does_not_compile_clean_fails_and_is_named(self):
        cases = [(["clean"], 0, []), (["clean", "broken"], 1, ["fake_1_bench"]),
                 (["warning", "clean"], 1, ["fake_0_bench"]), (["broken", "warning"], 1, ["fake_0", "fake_1"])]
        for names, status, named in cases:
            with self.subTest(names=names):
                result = self.run_check(names)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for name in named:
                    self.assertIn(name, result.stdout)
                if status == 0:
                    self.assertNotIn("does not compile", result.stdout)

    def test_a_database_without_bench_sources_fails(self):
        build = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        (build / "compile_commands.json").write_text(json.dumps(
            [{"directory": str(build), "file": str(ROOT / "keelcodec/src/value.cpp"), "command": "c++ -c x.cpp"}]))
        result = subprocess.run([sys.executable, str(SCRIPT), str(build)], capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no bench source", result.stderr)


if __name__ == "__main__":
    unittest.main()
