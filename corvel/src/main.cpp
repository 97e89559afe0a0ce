#include "app_shell.hpp"

#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/platform_memory.hpp>

int main(int argc, char** argv)
{
    // Before any thread starts, so that every worker's heap keeps what it frees.
    corvel_core::platform::keep_freed_memory_for_reuse();
    corvel_core::platform::fail_writes_past_the_file_size_limit();
    corvel::app_main(argc, argv);
}
