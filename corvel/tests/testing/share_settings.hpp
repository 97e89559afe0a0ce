#pragma once

#include <corvel_core/settings/document.hpp>

#include <string>

// Settings of two character files for the share dialogs' tests: a sharer with windows, neocom and chat (and one
// key of no group), and a receiver whose windows and neocom differ from the sharer's; and an account that holds every
// group an account shares.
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

// Something of each of the eight groups an account shares, with `suppressed` suppressed dialogs of long names.
inline corvel_core::Json full_account_settings(int suppressed)
{
    corvel_core::Json dialogs = corvel_core::Json::object();
    for (int dialog = 0; dialog < suppressed; ++dialog)
        dialogs["bytes:suppress.AskBeforeUndockingWithCargoNumber" + std::to_string(dialog)] = share_value(dialog);
    return corvel_core::Json{{"bytes:ui", corvel_core::Json{{"bytes:probescanning.customFormations", share_value(1)},
                                                            {"bytes:cameraOffset", share_value(2)},
                                                            {"bytes:market_orders", share_value(3)},
                                                            {"bytes:slotOrder", share_value(4)}}},
                             {"bytes:overview", corvel_core::Json{{"bytes:tabsettings_new", share_value(5)}}},
                             {"bytes:suppress", dialogs},
                             {"bytes:audio", corvel_core::Json{{"bytes:volume", share_value(6)}}},
                             {"bytes:tabgroups", corvel_core::Json{{"bytes:first", share_value(7)}}}};
}

} // namespace corvel::testing
