#include <corvel_core/web/endpoints.hpp>

#ifndef CORVEL_UPDATE_PUBLIC_KEY
#define CORVEL_UPDATE_PUBLIC_KEY ""
#endif

namespace corvel_core {

std::string default_update_public_key()
{
    return CORVEL_UPDATE_PUBLIC_KEY;
}

} // namespace corvel_core
