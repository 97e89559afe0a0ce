// Coverage feedback for GCC-instrumented code under clang 14's libFuzzer, which only takes clang's own
// instrumentation. GCC's -fsanitize-coverage=trace-pc calls __sanitizer_cov_trace_pc at every basic block; the
// runtime's own version of it is renamed away at build time (fuzz/CMakeLists.txt), and this one counts the
// calling block in libFuzzer's extra-counters section, which libFuzzer reads as coverage. This file must not
// itself be built with coverage instrumentation.
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t counter_count = std::size_t{1} << 16;

__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t block_counters[counter_count];

} // namespace

extern "C" {

void __sanitizer_cov_trace_pc()
{
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    ++block_counters[(pc ^ (pc >> 16)) & (counter_count - 1)];
}

// trace-cmp also reports floating-point comparisons, which libFuzzer has no hooks for; they carry nothing
// useful here.
void __sanitizer_cov_trace_cmpf(float, float) {}
void __sanitizer_cov_trace_cmpd(double, double) {}
}
