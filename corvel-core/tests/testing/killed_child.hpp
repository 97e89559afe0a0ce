#pragma once

#include <cstddef>
#include <functional>

namespace corvel_core::testing {

// Whether this system can run work in a child process and kill it (fork and SIGKILL); not on Windows.
bool can_kill_children();

// How a child of run_killed_at ended.
enum class ChildEnd { finished, killed, failed };

// Runs `work` in a child process that kills itself with SIGKILL at its `kill_at`-th step (counted from 0) that
// pushes bytes to a file: each write through the library and each of its disk and folder flushes counts. With `midway`,
// a write chosen to be the step first hands half of its bytes to the system, so the kill cuts it off. `finished` when
// the work was done before that step (the child exited 0), `failed` when the child ended otherwise.
ChildEnd run_killed_at(std::size_t kill_at, bool midway, const std::function<void()>& work);

// How a child of run_killed_during ended, and how many steps that push bytes to a file (as run_killed_at counts them)
// it had begun by then.
struct AimedKill {
    ChildEnd end;
    std::size_t steps_begun;
};

// Runs `work` in a child process and kills it with SIGKILL once it has begun its `step`-th step that pushes bytes to
// a file (counted from 0, as run_killed_at counts them): the child waits at that step until the parent lets it go and
// at once sends the kill, which lands wherever the child has got to by then, inside a system call or between two.
// Other threads of the child go on meanwhile. `finished` when the work had no such step; then `steps_begun` is the
// count of all its steps. Ends otherwise as run_killed_at's.
AimedKill run_killed_during(std::size_t step, const std::function<void()>& work);

// Runs `work(i)` for i = 0 .. count - 1 in as many child processes at once and waits for all of them; true when
// every one exited 0.
bool run_side_by_side(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace corvel_core::testing
