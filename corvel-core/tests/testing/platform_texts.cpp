#include "platform_texts.hpp"

#include <corvel_core/support/platform.hpp>

#include <system_error>

namespace corvel_core::testing {

std::string folder_as_file_text()
{
#ifdef _WIN32
    constexpr auto code = std::errc::permission_denied;
#else
    constexpr auto code = std::errc::is_a_directory;
#endif
    return platform::error_text(std::make_error_code(code));
}

} // namespace corvel_core::testing
