#pragma once

#include <string>

namespace corvel::os {

// The calling thread's stack, one frame a line, as the system's C library symbolises it; empty where it offers none
// (Windows).
std::string stack_trace();

} // namespace corvel::os
