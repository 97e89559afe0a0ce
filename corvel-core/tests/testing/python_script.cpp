/*
 * Runs a Python script as a child process and returns its exit status with everything it printed.
 * run_python writes the source into the caller's folder and passes it to the platform's
 * run_script. Outside Windows that reads a shell pipe from python3; on Windows it starts a second
 * script, which runs the first and leaves status and output in a file to be collected. Paths meant
 * for Python go through python_path, so that under Wine both sides reach the same file. An empty
 * optional means no usable interpreter was named, while a failed start gives status -1 and a text.
 */
#include "corvel-core/tests/testing/python_script.hpp"

#include <corvel_core/support/platform.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace corvel_core::testing {
namespace {

std::filesystem::path write_script(const std::filesystem::path& folder, const char* name, std::string_view source)
{
    auto file = folder / name;
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before anything starts it. Binary mode keeps its line ends as given.
    std::ofstream(file, std::ios::binary) << source;
    return file;
}

#ifdef _WIN32

// Wine's own calls between Windows and Unix path names; absent on Windows itself.
using UnixNameOf = char*(CDECL*)(const WCHAR*);
using DosNameOf = WCHAR*(CDECL*)(const char*);

// Null where kernel32 has no such export, which is how callers tell Windows itself from Wine.
template <class Function> Function wine_call(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

std::wstring wide(std::string_view text)
{
    // The first call only measures. The explicit length keeps a terminator out of the count, and
    // empty text gives an empty string.
    std::wstring result(static_cast<std::size_t>(
                            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        static_cast<int>(result.size()));
    return result;
}

// One argument quoted as the C runtime splits a command line: backslashes are literal unless a quote follows.
void append_quoted(std::wstring& line, const std::wstring& argument)
{
    line += L" \"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: one backslash and
        // a quote become three backslashes and a quote. Before any other character the count is
        // unchanged.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote comes next, so trailing backslashes are doubled too; otherwise a folder
    // path ending in one would escape that quote and swallow the next argument.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// Only a name starting with a slash under Wine is translated, since CreateProcessW needs the DOS
// form; any other is used as it stands. Empty when Wine cannot map it.
std::optional<std::wstring> interpreter(const wchar_t* named)
{
    const auto dos_name_of = wine_call<DosNameOf>("wine_get_dos_file_name");
    if (dos_name_of == nullptr || named[0] != L'/')
        return std::wstring(named);
    WCHAR* dos = dos_name_of(platform::path_text(named).c_str());
    if (dos == nullptr)
        return std::nullopt;
    std::wstring result(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return result;
}

// Wine starts a host program detached, with neither a handle to wait on nor its output, so a small Python runner
// keeps both in a file that appears whole once the script has ended. It is given the interpreter again: under Wine
// Python cannot tell its own path.
constexpr std::string_view RUNNER = R"PY(import os, subprocess, sys
result = sys.argv[1]
run = subprocess.run(sys.argv[2:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
with open(result + '.part', 'wb') as out:
    out.write(b'%d\n' % run.returncode + run.stdout)
os.replace(result + '.part', result)
)PY";

std::optional<ScriptRun> run_script(const std::filesystem::path& folder, const std::filesystem::path& script,
                                    const std::vector<std::string>& arguments)
{
    const wchar_t* named = _wgetenv(L"CORVEL_PYTHON");
    if (named == nullptr || *named == L'\0')
        return std::nullopt;
    const auto python = interpreter(named);
    if (!python)
        return std::nullopt;
    const auto runner = write_script(folder, "python-runner.py", RUNNER);
    const auto result = folder / "python-result";
    // The runner sees the result file as argv[1] and runs the rest, so interpreter, script and
    // arguments must follow in this order. The interpreter is passed on as first named, not in its
    // DOS form.
    std::wstring line = L"\"" + *python + L"\"";
    append_quoted(line, wide(python_path(runner)));
    append_quoted(line, wide(python_path(result)));
    append_quoted(line, named);
    append_quoted(line, wide(python_path(script)));
    for (const auto& argument : arguments)
        append_quoted(line, wide(argument));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // With no application name given, the program is taken from the first quoted part of the line.
    // The call may write into that buffer, so it must be a mutable string.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ScriptRun{-1, "cannot start " + platform::path_text(*python)};
    // Without a process handle, the appearance of the result file is the only sign that the script
    // has ended.
    if (process.hProcess != nullptr) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    // A generous bound, so that a runner that never writes ends the test instead of hanging it.
    for (int wait = 0; wait < 6000 && !std::filesystem::exists(result); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(result, std::ios::binary);
    ScriptRun run;
    // The wait lasts at most 6000 times 20 ms, two minutes; a file still missing then fails this
    // read as well.
    if (!(in >> run.status))
        return ScriptRun{-1, "the Python runner gave no result"};
    // Skips the line end after the status, so "3", a newline and "hello" give status 3 and output
    // "hello".
    in.get();
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

#else

// Nothing is special to the shell inside single quotes except the quote itself, which closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::optional<ScriptRun> run_script(const std::filesystem::path&, const std::filesystem::path& script,
                                    const std::vector<std::string>& arguments)
{
    std::string command = "python3 " + shell_quoted(script.string());
    for (const std::string& argument : arguments)
        command += " " + shell_quoted(argument);
    command += " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return ScriptRun{-1, "cannot start python3"};
    ScriptRun run;
    std::array<char, 4096> chunk{};
    for (std::size_t count; (count = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0;)
        run.output.append(chunk.data(), count);
    // Released first, so that the deleter does not close the pipe a second time; the deleter
    // serves only when reading throws. The output is drained by now, so the child cannot block on
    // a full pipe.
    const int status = pclose(pipe.release());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#endif

} // namespace

std::optional<ScriptRun> run_python(const std::filesystem::path& folder, std::string_view source,
                                    const std::vector<std::string>& arguments)
{
    return run_script(folder, write_script(folder, "script.py", source), arguments);
}

std::string python_path(const std::filesystem::path& path)
{
#ifdef _WIN32
    if (const auto unix_name_of = wine_call<UnixNameOf>("wine_get_unix_file_name")) {
        if (char* name = unix_name_of(path.c_str())) {
            std::string result(name);
            HeapFree(GetProcessHeap(), 0, name);
            return result;
        }
    }
#endif
    return platform::path_text(path);
}

} // namespace corvel_core::testing
