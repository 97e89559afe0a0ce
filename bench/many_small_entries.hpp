#pragma once

// An account file of about 1 MB made of many small ui entries (about 20,500 of them, 20 per KB): the shape whose
// cost follows the node count rather than the bytes, as a player's file of many small window settings is.

#include <corvel_core/settings/document.hpp>

#include <string>

namespace corvel_bench {

inline constexpr int many_small_entries_count = 20'500;

// The ui section's entries are (timestamp, value) tuples of one small value each: a number, a flag, a short text, a
// short list; one in twenty is owned by a copy group an account copy keeps by default (slots, search history).
// `flavour` makes targets differ from the source.
inline corvel_core::Json many_small_entries_tree(const std::string& flavour)
{
    using corvel_core::Json;
    const auto entry = [](Json value) {
        return Json{{"tuple", Json::array({"long:133485408000000000", std::move(value)})}};
    };
    // The texts' loop-invariant heads, built once.
    const std::string history_head = "utf8:" + flavour + " ";
    const std::string label_head = "utf8:" + flavour + " w";
    Json ui = Json::object();
    for (int i = 0; i < many_small_entries_count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 40 == 0)
            ui["bytes:slotOrder_" + n] = entry(Json::array({i, i + 1}));
        else if (i % 40 == 20)
            ui["bytes:editHistory_" + n] = entry(Json::array({history_head + n}));
        else if (i % 4 == 0)
            ui["bytes:windowOpen_" + n] = entry(i % 8 == 0);
        else if (i % 4 == 1)
            ui["bytes:windowWidth_" + n] = entry(i * 7 % 1900);
        else if (i % 4 == 2)
            ui["bytes:windowLabel_" + n] = entry(label_head + n);
        else
            ui["bytes:windowPlace_" + n] = entry(Json::array({i % 1900, i % 1000}));
    }
    return {{"bytes:ui", ui}, {"bytes:suppress", {{"bytes:suppress.dialog", entry({{"utf8:answer", 1}})}}}};
}

} // namespace corvel_bench
