#!/usr/bin/env python3
"""scripts/check-dependencies run on small fake source trees, an app's and a library's with its public headers: each
planted fault must fail it, a clean tree and a tree whose faults are all in the baseline must pass."""

import pathlib
import shutil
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


def write_files(folder, files):
    for name, text in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_text(text, encoding="utf-8")


def check(files, folders, layers, baseline):
    """The exit code and report of the script run on `folders` of a fresh folder holding `files`, with src/LAYERS
    and, when given, src/LAYERS.baseline."""
    with tempfile.TemporaryDirectory() as folder:
        extra = {"src/LAYERS": layers, **({"src/LAYERS.baseline": baseline} if baseline is not None else {})}
        write_files(pathlib.Path(folder), {**files, **extra})
        done = subprocess.run([sys.executable, str(SCRIPT), *folders], capture_output=True, text=True, cwd=folder)
        return done.returncode, done.stderr


def run(files, layers=LAYERS, baseline=None):
    return check({f"src/{name}": text for name, text in files.items()}, ["src"], layers, baseline)


def planted(path, line, tree=CLEAN):
    return {**tree, path: tree.get(path, "") + line}


def assert_each_fails(test, cases, run_tree):
    """Each (name, files, messages) case must fail the check, its report holding every message."""
    for name, files, messages in cases:
        with test.subTest(name):
            code, report = run_tree(files)
            test.assertEqual(code, 1, report)
            for message in messages:
                test.assertIn(message, report)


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
        assert_each_fails(self, cases, lambda files: run(files, layers=layers_with_abc))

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


LIBRARY_LAYERS = """\
support
settings
copy web
share
"""

# A library that keeps the rule, its sources in src/ and its public headers in include/lib/, both under one folder
# name per unit: quoted includes of the sources' own headers, angle includes of the public ones.
LIBRARY = {
    "include/lib/support/result.hpp": "#pragma once\n#include <vector>\n",
    "include/lib/support/json.hpp": '#pragma once\n#include <lib/support/result.hpp>\n#include "nlohmann/json.hpp"\n',
    "src/support/utf8.hpp": "#pragma once\n",
    "src/support/utf8.cpp": '#include "support/utf8.hpp"\n#include <lib/support/result.hpp>\n',
    "include/lib/settings/document.hpp": "#pragma once\n#include <lib/support/json.hpp>\n",
    "src/settings/document.cpp": '#include <lib/settings/document.hpp>\n#include "support/utf8.hpp"\n',
    "include/lib/copy/copy.hpp": "#pragma once\n#include <lib/settings/document.hpp>\n",
    "src/copy/copy.cpp": '#include <lib/copy/copy.hpp>\n#include <lib/web/client.hpp>\n',
    "include/lib/web/client.hpp": "#pragma once\n",
    "src/web/client.cpp": '#include <lib/web/client.hpp>\n#include <lib/support/json.hpp>\n',
    "src/share/share.cpp": '#include <lib/copy/copy.hpp>\n#include "support/utf8.hpp"\n'
                           "namespace lib {\nnamespace {\nint packs = 0;\n}\nvoid share(const char* how = \"x\") {}\n}\n",
    "src/support/spawn.cpp": "extern char** environ;\nnamespace keelcodec {\nclass Value;\n}\n"
                             "namespace lib::platform {\nbool operator==(int a, int b) { return a == b; }\n}\n",
}


def run_library(files):
    return check(files, ["src", "include/lib"], LIBRARY_LAYERS, None)


def planted_in_library(path, line):
    return planted(path, line, tree=LIBRARY)


class CheckLibraryDependencies(unittest.TestCase):
    def test_a_clean_library_passes(self):
        self.assertEqual(run_library(LIBRARY), (0, ""))

    def test_each_planted_fault_fails_naming_the_include(self):
        cases = [
            # name, files, what the report must say
            ("a source reaches up to a public header",
             planted_in_library("src/support/utf8.cpp", "#include <lib/settings/document.hpp>\n"),
             ["support -> settings: settings is in a higher layer than support", "src/support/utf8.cpp:3"]),
            ("a public header reaches up to a public header",
             planted_in_library("include/lib/support/json.hpp", "#include <lib/settings/document.hpp>\n"),
             ["support -> settings: settings is in a higher layer", "include/lib/support/json.hpp:4"]),
            ("a public header reaches up to a source header",
             {**planted_in_library("include/lib/settings/document.hpp", '#include "copy/copy_rules.hpp"\n'),
              "src/copy/copy_rules.hpp": "#pragma once\n"},
             ["settings -> copy: copy is in a higher layer", "include/lib/settings/document.hpp:3"]),
            ("a source reaches up by a path from its own folder",
             {**planted_in_library("src/settings/document.cpp", '#include "../share/share.hpp"\n'),
              "src/share/share.hpp": "#pragma once\n"},
             ["settings -> share", "src/settings/document.cpp:3"]),
            ("peers include each other through their public headers",
             planted_in_library("include/lib/web/client.hpp", "#include <lib/copy/copy.hpp>\n"),
             ["copy -> web: part of a cycle among copy, web", "web -> copy: part of a cycle",
              "src/copy/copy.cpp:2", "include/lib/web/client.hpp:2"]),
            ("a folder of public headers only, in no layer",
             {**LIBRARY, "include/lib/archive/archive.hpp": "#pragma once\n"}, ["archive is in no layer"]),
            ("a public header's code in the global namespace",
             planted_in_library("include/lib/web/client.hpp", "inline int port() { return 80; }\n"),
             ["include/lib/web/client.hpp:2: code in the global namespace, which belongs in lib: 'inline int port()"]),
            ("a source's code in a namespace of its own",
             planted_in_library("src/support/utf8.cpp", "namespace utf8 {\nint width(char c);\n}\n"),
             ["src/support/utf8.cpp:4: code in namespace utf8, which belongs in lib"]),
        ]
        assert_each_fails(self, cases, run_library)

    def test_without_a_folder_both_trees_of_the_checkout_are_checked(self):
        with tempfile.TemporaryDirectory() as folder:
            checkout = pathlib.Path(folder)
            (checkout / "scripts").mkdir()
            shutil.copy(SCRIPT, checkout / "scripts" / "check-dependencies")
            write_files(checkout / "corvel" / "src", {**CLEAN, "LAYERS": LAYERS})
            library = {**planted_in_library("src/support/utf8.cpp", "#include <lib/settings/document.hpp>\n"),
                       "src/LAYERS": LIBRARY_LAYERS}
            write_files(checkout / "corvel-core",
                        {name.replace("include/lib/", "include/corvel_core/"): text.replace("<lib/", "<corvel_core/")
                         for name, text in library.items()})
            done = subprocess.run([sys.executable, str(checkout / "scripts" / "check-dependencies")],
                                  capture_output=True, text=True, cwd=checkout)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("support -> settings: settings is in a higher layer than support", done.stderr)
        self.assertIn("corvel-core/src breaks its LAYERS", done.stderr)
        self.assertNotIn("corvel/src breaks", done.stderr)
        self.assertIn("corvel/src: no include against LAYERS", done.stdout)


# The tests of three layers in a checkout: helpers in <layer>::testing, tests in their layer's namespaces or the
# global one, with their own namespaces and forward declarations of other layers' classes.
LAYER_TESTS = {
    "corvel/tests/testing/environment.hpp": "#pragma once\nnamespace corvel::testing {\nclass Environment {};\n}\n",
    "corvel/tests/copy/copy_panel_test.cpp":
        "namespace corvel_core {\nclass Store;\n}\nnamespace corvel::copy {\nnamespace {\nint rows() { return 1; }\n"
        "}\n}\nTEST(CopyPanel, Rows) {}\n",
    "corvel-core/tests/testing/temp_dir.hpp": "#pragma once\nnamespace corvel_core::testing {\nclass TempDir {};\n}\n",
    "corvel-core/tests/archive/import_test.cpp":
        "using namespace corvel_core;\nnamespace faults {\nint count();\n}\nTEST(Import, Faults) {}\n",
    "keelcodec/tests/testing/bytes.hpp": "#pragma once\nnamespace keelcodec::testing {\nint bytes();\n}\n",
    "keelcodec/tests/reader_test.cpp": "namespace keelcodec {\nTEST(Reader, Reads) {}\n}\n",
}


def run_checkout(tests):
    """The script run without a folder in a checkout holding the clean app and library trees and `tests`."""
    with tempfile.TemporaryDirectory() as folder:
        checkout = pathlib.Path(folder)
        (checkout / "scripts").mkdir()
        shutil.copy(SCRIPT, checkout / "scripts" / "check-dependencies")
        write_files(checkout / "corvel" / "src", {**CLEAN, "LAYERS": LAYERS})
        write_files(checkout / "corvel-core",
                    {name.replace("include/lib/", "include/corvel_core/"): text.replace("lib", "corvel_core")
                     for name, text in {**LIBRARY, "src/LAYERS": LIBRARY_LAYERS}.items()})
        write_files(checkout, tests)
        done = subprocess.run([sys.executable, str(checkout / "scripts" / "check-dependencies")],
                              capture_output=True, text=True, cwd=checkout)
        return done.returncode, done.stderr


class CheckTestNamespaces(unittest.TestCase):
    def test_helpers_in_testing_and_tests_in_their_layer_pass(self):
        self.assertEqual(run_checkout(LAYER_TESTS), (0, ""))

    def test_each_planted_stray_declaration_fails_naming_its_file_and_line(self):
        cases = [
            # name, file, text, what the report must say
            ("a helper in the namespace of the folder it serves", "corvel/tests/testing/store_fake.hpp",
             "namespace corvel::store {\nclass FakeStore {};\n}\n",
             "corvel/tests/testing/store_fake.hpp:2: code in namespace corvel::store, which belongs in "
             "corvel::testing"),
            ("a library helper in the global namespace", "corvel-core/tests/testing/bytes.hpp",
             "inline int byte_count() { return 0; }\n",
             "corvel-core/tests/testing/bytes.hpp:1: code in the global namespace, which belongs in "
             "corvel_core::testing"),
            ("an app test defining the library's code", "corvel/tests/copy/fake_copy_test.cpp",
             "namespace corvel_core {\nint copy_settings() { return 0; }\n}\n",
             "corvel/tests/copy/fake_copy_test.cpp:2: code in namespace corvel_core, which belongs in any namespace "
             "but keelcodec, corvel_core"),
            ("a codec test in the app's namespace", "keelcodec/tests/value_test.cpp",
             "namespace corvel::ui {\nint size();\n}\n", "keelcodec/tests/value_test.cpp:2:"),
        ]
        for name, path, text, message in cases:
            with self.subTest(name):
                code, report = run_checkout({**LAYER_TESTS, path: text})
                self.assertEqual(code, 1, report)
                self.assertIn(message, report)
                self.assertEqual(report.count("belongs in"), 1, report)


# A tree whose every folder keeps its code in its own namespace, with every kind of declaration allowed elsewhere.
NAMESPACE_LAYERS = "i18n\nui\ncopy\nmain_window\napp_shell\n"
NAMESPACED = {
    "i18n/i18n.hpp": "#pragma once\nnamespace corvel::i18n {\nQString translate(const char* key);\n}\n"
                     "namespace corvel {\nusing i18n::translate;\n}\n",
    "ui/button.hpp": "#pragma once\nclass QLabel;\nnamespace corvel::ui {\nclass Button {\n  void press() {}\n};\n"
                     "namespace detail {\nint depth();\n}\n} // namespace corvel::ui\n"
                     "Q_DECLARE_METATYPE(corvel::ui::Button*)\n",
    # Forward declarations of other folders' classes; comments and texts that name other namespaces.
    "copy/copy.hpp": "#pragma once\nnamespace corvel::ui {\nclass Button;\nstruct Look;\ntemplate <class Face>\nclass Flow;\n}\n"
                     "namespace corvel::copy {\nnamespace {\n"
                     "const char* name = \"namespace corvel::ui { int x; }\";\n}\n"
                     "// namespace corvel::main_window { void hidden(); }\nvoid copy_files(ui::Button& by);\n"
                     "namespace detail::parts {\nstruct Part {};\n}\n} // namespace corvel::copy\n",
    "main_window/window.cpp": "namespace corvel::copy {\nclass CopyPanel;\n}\n"
                              "namespace corvel::main_window {\nvoid open(copy::CopyPanel& panel)\n{\n}\n}\n",
    "app_shell.hpp": "#pragma once\nnamespace corvel::main_window {\nclass MainWindow;\n}\n"
                     "namespace corvel {\nclass AppShell {};\nvoid app_main();\n}\n",
    "main.cpp": "int main(int argc, char** argv)\n{\n    corvel::app_main();\n}\n",
}


def run_namespaced(files):
    return run(files, layers=NAMESPACE_LAYERS)


class CheckNamespaces(unittest.TestCase):
    def test_a_tree_of_own_namespaces_and_forward_declarations_passes(self):
        self.assertEqual(run_namespaced(NAMESPACED), (0, ""))

    def test_each_planted_stray_declaration_fails_naming_its_file_and_line(self):
        cases = [
            # name, file, text, what the report must say
            ("a folder's code in an old shared namespace", "copy/share.hpp",
             "#pragma once\nnamespace corvel::main_window {\nvoid share(int level);\n}\n",
             "copy/share.hpp:3: code in namespace corvel::main_window, which belongs in corvel::copy: "
             "'void share(int level)'"),
            ("nested in another folder's namespace", "copy/share.hpp",
             "namespace corvel::main_window::share {\nstruct Pack {};\nint count();\n}\n",
             "copy/share.hpp:2: code in namespace corvel::main_window::share, which belongs in corvel::copy: "
             "'struct Pack {}' and 1 more"),
            ("a namespace written nested, block in block", "copy/share.hpp",
             "namespace corvel {\nnamespace ui {\nint size();\n}\n}\n",
             "code in namespace corvel::ui, which belongs in corvel::copy"),
            ("a namespace named like the folder but elsewhere", "copy/share.hpp",
             "namespace copy {\nint size();\n}\n", "code in namespace copy, which belongs in corvel::copy"),
            ("a class defined, not forward-declared, in another folder's namespace", "copy/share.hpp",
             "namespace corvel::ui {\nclass Button {};\n}\n", "'class Button {}'"),
            ("a folder's code in the root namespace", "copy/share.cpp",
             "namespace corvel {\nvoid share()\n{\n}\n}\n", "copy/share.cpp:2: code in namespace corvel,"),
            ("a folder's code in the global namespace", "ui/global.hpp",
             "#pragma once\nclass QLabel;\ninline int global_size() { return 1; }\n",
             "ui/global.hpp:3: code in the global namespace, which belongs in corvel::ui"),
            ("a using-declaration other than i18n's one", "copy/share.hpp",
             "namespace corvel {\nusing copy::copy_files;\n}\n", "code in namespace corvel, which belongs in"),
            ("i18n bringing in a second name", "i18n/language.hpp",
             "namespace corvel {\nusing i18n::set_language;\n}\n", "i18n/language.hpp:2:"),
            ("the shell's code outside corvel", "app_shell.cpp",
             "void run_until_quit()\n{\n}\n", "app_shell.cpp:1: code in the global namespace, which belongs in corvel"),
            ("the shell's code in a folder's namespace", "app_shell.cpp",
             "namespace corvel::main_window {\nvoid run();\n}\n", "which belongs in corvel: 'void run()'"),
            ("main outside the shell", "copy/main.cpp", "int main()\n{\n}\n", "copy/main.cpp:1:"),
            ("a function with a default argument last in another folder's namespace", "copy/label.hpp",
             'namespace corvel::ui {\nclass Button;\ninline void label(const char* text = "x") {}\n}\n',
             "copy/label.hpp:3: code in namespace corvel::ui, which belongs in corvel::copy: 'inline void label"),
            ("an operator== in another folder's namespace", "copy/equal.hpp",
             "namespace corvel::ui {\nstruct Look;\nbool operator==(const Look& a, const Look& b) { return true; }\n}\n",
             "copy/equal.hpp:3: code in namespace corvel::ui, which belongs in corvel::copy: 'bool operator=="),
            ("a lambda's initializer in another folder's namespace", "copy/sizes.hpp",
             "namespace corvel::ui {\nconst auto size = [] { return 1; }();\nint sizes[] = {1, 2}, more = 3;\n}\n",
             "copy/sizes.hpp:2: code in namespace corvel::ui, which belongs in corvel::copy: "
             "'const auto size = [] {}()' and 1 more"),
        ]
        for name, path, text, message in cases:
            with self.subTest(name):
                code, report = run_namespaced({**NAMESPACED, path: text})
                self.assertEqual(code, 1, report)
                self.assertIn(message, report)
                self.assertEqual(report.count("belongs in"), 1, report)


# Each way a conditional directive can test the operating system, as (name, text, line of the directive).
HIDDEN_SYSTEM_TESTS = [
    ("#ifndef", "#ifndef _WIN32\n#endif\n", 1),
    ("#elifdef", "#if HAVE_X\n#elifdef _WIN32\n#endif\n", 2),
    ("#elifndef", "#ifdef HAVE_X\n#elifndef __APPLE__\n#endif\n", 2),
    ("blanks after the hash", "\n  #   if defined(Q_OS_MACOS) || x\n#endif\n", 2),
    ("continued on the next line", "#if HAVE_X || \\\n    defined(_WIN32)\n#endif\n", 1),
    ("continued twice, blanks after the backslash", "\n#if A \\ \n || B \\\n || defined(__linux__)\n#endif\n", 2),
    ("a block comment spanning lines", "#if A /* not B\n */ || defined(__MINGW32__)\n#endif\n", 1),
    ("the hash's digraph", "%:ifdef __CYGWIN__\n%:endif\n", 1),
    ("Windows as __WIN32", "#ifdef __WIN32\n#endif\n", 1),
    ("Windows as __WINNT__", "#if defined(__WINNT__)\n#endif\n", 1),
    ("Windows as WIN64", "#ifndef WIN64\n#endif\n", 1),
    ("Linux as __gnu_linux__", "#if X\n#elif defined(__gnu_linux__)\n#endif\n", 2),
    ("a probe for a system's header", "#if __has_include(<windows.h>)\n#endif\n", 1),
    ("a probe for a C header no system's word names", "#if X\n#elif __has_include( <execinfo.h> )\n#endif\n", 2),
    ("a macro defined from a C header's probe", "#define HAS_FORK __has_include(<unistd.h>)\n", 1),
    ("a macro defined from _WIN32, then tested", "#define ON_WINDOWS defined(_WIN32)\n#if ON_WINDOWS\n#endif\n", 1),
]



def no_system_tests(namespace):
    """A file, its code in `namespace`, that names a system but tests none: in comments and literals; a macro
    whose name is close to a system's without naming one; and a probe for a header of the C++ library."""
    return ('// #ifdef _WIN32 in a comment\n/* #if defined(__APPLE__)\n#ifdef _WIN32 */\n'
            f'namespace {namespace} {{\nconst char* how = "#ifdef _WIN32";\nconst char* raw = R"(\n#ifdef _WIN32\n)";\n}}\n'
            "#define OUR_WINDOW 1\n#if OUR_WINDOW\n#endif\n#if __has_include(<stacktrace>)\n#endif\n")


class CheckSystemTests(unittest.TestCase):
    def test_only_the_platform_folder_tests_the_operating_system(self):
        platform = {**NAMESPACED, "os/platform.cpp":
                    "#ifdef _WIN32\n#include <io.h>\n#elif defined(__APPLE__)\n#endif\n#if defined(Q_OS_MACOS)\n#endif\n",
                    "copy/texts.cpp": no_system_tests("corvel::copy"),
                    "copy/windows_names.cpp": "namespace corvel::copy {\nint reserved_names();\n}\n"}
        layers = NAMESPACE_LAYERS.replace("i18n", "i18n os")
        self.assertEqual(run(platform, layers=layers), (0, ""))
        cases = [(name, "copy/copy.cpp", text, f"copy/copy.cpp:{line}: tests the operating system, which only "
                  "os/ does") for name, text, line in HIDDEN_SYSTEM_TESTS]
        cases += [
            # name, file, text, what the report must say
            ("Windows in a feature, the directive quoted", "copy/copy.cpp", "#ifndef _WIN32\n#endif\n",
             "copy/copy.cpp:1: tests the operating system, which only os/ does: '#ifndef _WIN32'"),
            ("the continued directive quoted whole", "ui/keys.cpp", "#if HAVE_X || \\\n    defined(_WIN32)\n",
             "'#if HAVE_X || defined(_WIN32)'"),
            ("Linux in the shell", "main.cpp", "#elif defined(__linux__)\n", "main.cpp:1: tests the operating system"),
            ("a file the build takes on Windows only", "copy/copy_windows.cpp", "namespace corvel::copy {\n}\n",
             "copy/copy_windows.cpp: is named <what>_<system>, the name the build takes on that system only, which "
             "only os/ does"),
        ]
        for name, path, text, message in cases:
            with self.subTest(name):
                code, report = run({**platform, path: text}, layers=layers)
                self.assertEqual(code, 1, report)
                self.assertIn(message, report)

    def test_only_the_library_platform_layer_tests_the_operating_system(self):
        library = {**LIBRARY,
                   "src/support/platform.cpp": "#ifdef _WIN32\n#include <windows.h>\n#elifdef __APPLE__\n#endif\n",
                   "include/lib/support/platform.hpp": "#pragma once\n#if defined(_WIN32) || \\\n defined(__CYGWIN__)\n#endif\n",
                   "src/support/platform_files_posix.cpp": "#ifdef __linux__\n#endif\n",
                   "src/copy/texts.cpp": no_system_tests("lib")}
        self.assertEqual(run_library(library), (0, ""))
        cases = [(name, "src/copy/copy.cpp", text, f"src/copy/copy.cpp:{line + 2}: tests the operating system, "
                  "which only support/platform* files do") for name, text, line in HIDDEN_SYSTEM_TESTS]
        cases += [
            # name, file, text, what the report must say
            ("a public header of another folder", "include/lib/copy/copy.hpp",
             "#ifdef _WIN32\n#endif\n", "include/lib/copy/copy.hpp:3:"),
            ("a file named for the platform outside support/", "src/web/platform_installer.cpp",
             "#ifdef _WIN32\n#endif\n", "src/web/platform_installer.cpp:1:"),
            ("a file of support/ not of its platform layer", "src/support/large_stack_thread.cpp",
             "#ifdef _WIN32\n#endif\n", "src/support/large_stack_thread.cpp:1:"),
            ("a file the build takes on POSIX systems only", "src/copy/copy_posix.cpp", "",
             "src/copy/copy_posix.cpp: is named <what>_<system>"),
        ]
        for name, path, text, message in cases:
            with self.subTest(name):
                code, report = run_library({**library, path: library.get(path, "") + text})
                self.assertEqual(code, 1, report)
                self.assertIn(message, report)

    def test_the_codec_keeps_its_namespace_and_tests_no_operating_system(self):
        codec = {"keelcodec/src/adler32.cpp": "#if defined(__x86_64__) && defined(KEELCODEC_STACK_ALIGNS_32_BYTES)\n"
                                              "#endif\nnamespace keelcodec {\nint sum();\n}\n",
                 "keelcodec/include/keelcodec/reader.hpp": "#pragma once\nnamespace keelcodec {\nclass Reader {};\n}\n"}
        self.assertEqual(run_checkout(codec), (0, ""))
        cases = [
            # name, files, what the report must say
            ("a source testing Windows", {**codec, "keelcodec/src/adler32.cpp":
                                          "#if defined(__GNUC__) && !defined(_WIN32)\n#endif\n"},
             ["keelcodec/src/adler32.cpp:1: tests the operating system, which only its build (CMakeLists.txt) may "
              "know", "keelcodec breaks its rules"]),
            ("a public header testing Linux", {**codec, "keelcodec/include/keelcodec/reader.hpp":
                                               "#pragma once\n#ifdef __linux__\n#endif\n"},
             ["keelcodec/include/keelcodec/reader.hpp:2: tests the operating system"]),
            ("a file the build takes on Windows only", {**codec, "keelcodec/src/sum_windows.cpp": ""},
             ["keelcodec/src/sum_windows.cpp: is named <what>_<system>"]),
            ("code outside the codec's namespace", {**codec, "keelcodec/src/utf8.cpp": "namespace utf8 {\nint n;\n}\n"},
             ["keelcodec/src/utf8.cpp:2: code in namespace utf8, which belongs in keelcodec"]),
        ]
        assert_each_fails(self, cases, run_checkout)


if __name__ == "__main__":
    unittest.main()
