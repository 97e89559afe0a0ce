#include "app_shell.hpp"

#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/platform_memory.hpp>

int main(int argc, char** argv)
{
    // Before any thread starts, so that the heaps are bounded before any is made.
    corvel_core::platform::set_up_heaps();
    corvel_core::platform::fail_writes_past_the_file_size_limit();
    corvel::app_main(argc, argv);
}
