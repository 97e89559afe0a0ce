#pragma once

// The benches that weigh or time a fresh process of the program start themselves again in a child mode and read
// what that child prints, line by line.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace corvel_bench {

// Starts this program with `arguments` (the first is the program's own name) and calls `on_line` with each line
// the child prints, as it comes; returns once the child has ended.
inline void run_self(const std::vector<std::string>& arguments, const std::function<void(const char*)>& on_line)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("spawn failed");
    }
    FILE* lines = fdopen(out[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, lines) != nullptr)
        on_line(line);
    std::fclose(lines);
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace corvel_bench
