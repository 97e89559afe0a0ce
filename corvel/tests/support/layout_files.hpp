#pragma once

#include <corvel_core/settings/document.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvel::testing {

// One window of a character file's saved layout, as a test writes it.
struct WindowSpec {
    std::string name; // the game's window name; the key is "bytes:" + name
    std::optional<std::array<std::int64_t, 6>> geometry; // x, y, width, height, screen width, screen height
    bool open = true;
    bool locked = false;
    bool minimized = false;
    std::optional<bool> compact;
    std::optional<bool> light_background;
    std::optional<std::string> stack; // the name of the window it is stacked into
};

// The JSON form of a character file holding `windows` and the Neocom values in its ui section.
inline corvel_core::Json layout_settings(const std::vector<WindowSpec>& windows, std::int64_t neocom_width = 48,
                                         bool neocom_right = false, bool compact_default = false)
{
    using corvel_core::Json;
    const auto entry = [](Json value) { return Json{{"tuple", Json::array({"long:5", std::move(value)})}}; };
    Json geometry = Json::object();
    Json open = Json::object();
    Json locked = Json::object();
    Json minimized = Json::object();
    Json compact = Json::object();
    Json light = Json::object();
    Json stacks = Json::object();
    for (const auto& window : windows) {
        const auto key = "bytes:" + window.name;
        if (window.geometry)
            geometry[key] = Json{{"tuple", Json::array({(*window.geometry)[0], (*window.geometry)[1],
                                                         (*window.geometry)[2], (*window.geometry)[3],
                                                         (*window.geometry)[4], (*window.geometry)[5]})}};
        open[key] = window.open;
        locked[key] = window.locked;
        minimized[key] = window.minimized;
        if (window.compact)
            compact[key] = *window.compact;
        if (window.light_background)
            light[key] = *window.light_background;
        if (window.stack)
            stacks[key] = "bytes:" + *window.stack;
    }
    Json windows_section = {{"bytes:windowSizesAndPositions_1", entry(geometry)},
                            {"bytes:openWindows", entry(open)},
                            {"bytes:lockedWindows", entry(locked)},
                            {"bytes:minimizedWindows", entry(minimized)},
                            {"bytes:compactWindows", entry(compact)},
                            {"bytes:isLightBackgroundWindows", entry(light)},
                            {"bytes:stacksWindows", entry(stacks)}};
    Json ui = {{"bytes:neocomWidth", entry(neocom_width)},
               {"bytes:neocomAlign", entry(neocom_right ? 6 : 1)},
               {"bytes:window_compact_mode_default", entry(compact_default)}};
    return Json{{"bytes:windows", std::move(windows_section)}, {"bytes:ui", std::move(ui)}};
}

// A window placed at (x, y) with the given size, saved on a `screen_w` × `screen_h` screen.
inline WindowSpec placed(std::string name, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                         std::int64_t screen_w = 1920, std::int64_t screen_h = 1080)
{
    WindowSpec spec;
    spec.name = std::move(name);
    spec.geometry = std::array<std::int64_t, 6>{x, y, width, height, screen_w, screen_h};
    return spec;
}

// `spec` changed by `change`, for one-line variations in window lists.
template <class Change> WindowSpec with(WindowSpec spec, Change change)
{
    change(spec);
    return spec;
}

// Fourteen windows on 1920 × 1080 with the Neocom on the left: a chat stack of two, closed, locked, minimized and
// compact windows, one saved on a 2560 × 1440 screen, one without geometry, one at file x = 0 and a station-only
// window.
inline std::vector<WindowSpec> sample_windows()
{
    WindowSpec help;
    help.name = "help";
    return {
        placed("overview", 1500, 100, 400, 500),
        with(placed("droneview", 1500, 620, 400, 200), [](auto& w) { w.locked = true; }),
        placed("selecteditemview", 1500, 20, 300, 70),
        placed("1", 100, 600, 450, 300),
        with(placed("chatchannel_local", 100, 600, 450, 300), [](auto& w) { w.stack = "1"; }),
        with(placed("chatchannel_corp", 100, 600, 450, 300), [](auto& w) { w.stack = "1"; }),
        with(placed("market", 600, 200, 800, 600), [](auto& w) { w.open = false; }),
        with(placed("fittingWnd", 700, 150, 500, 400), [](auto& w) { w.minimized = true; }),
        placed("walletWindow", 200, 100, 400, 300, 2560, 1440),
        help,
        placed("ActiveShipCargo", 0, 300, 350, 250),
        placed("lobbyWnd", 300, 100, 350, 500),
        with(placed("probeScannerWindow", 900, 700, 400, 300), [](auto& w) { w.compact = true; }),
        with(placed("locations", 100, 100, 300, 400), [](auto& w) { w.open = false; }),
    };
}

} // namespace corvel::testing
