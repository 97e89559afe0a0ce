#include <corvel_core/web/endpoints.hpp>

// CORVEL_UPDATE_PUBLIC_KEY, CORVEL_CODE_HOST_API_URL and CORVEL_CODE_HOST_URL come from the build
// (corvel-core/CMakeLists.txt).

namespace corvel_core {

std::string default_update_public_key()
{
    return CORVEL_UPDATE_PUBLIC_KEY;
}

std::string default_code_host_api_url()
{
    return CORVEL_CODE_HOST_API_URL;
}

std::string default_code_host_url()
{
    return CORVEL_CODE_HOST_URL;
}

} // namespace corvel_core
