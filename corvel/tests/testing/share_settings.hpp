#pragma once

#include <corvel_core/settings/document.hpp>

#include <string>

// Settings of two character files for the share dialogs' tests: a sharer with windows, neocom and chat (and one
// key of no group), and a receiver whose windows and neocom differ from the sharer's.
namespace corvel::testing {

inline corvel_core::Json share_value(int number)
{
    return corvel_core::Json{{"tuple", corvel_core::Json::array({"long:133485408000000000", number})}};
}

// windows a, b, c; neocom; chat: no info panels or docked panels.
inline corvel_core::Json sharer_settings()
{
    return corvel_core::Json{
        {"bytes:ui", corvel_core::Json{{"bytes:neocomButtonRawData", share_value(1)},
                                       {"bytes:chatchannels", share_value(2)},
                                       {"bytes:other", share_value(3)}}},
        {"bytes:windows",
         corvel_core::Json{{"bytes:a", share_value(10)}, {"bytes:b", share_value(11)}, {"bytes:c", share_value(12)}}}};
}

// windows b and c with other values, another neocom, info panels.
inline corvel_core::Json receiver_settings()
{
    return corvel_core::Json{
        {"bytes:ui",
         corvel_core::Json{{"bytes:neocomButtonRawData", share_value(5)}, {"bytes:InfoPanelModes_x", share_value(6)}}},
        {"bytes:windows", corvel_core::Json{{"bytes:b", share_value(21)}, {"bytes:c", share_value(22)}}}};
}

} // namespace corvel::testing
