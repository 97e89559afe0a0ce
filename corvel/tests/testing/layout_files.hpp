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
    std::string name;                                    // the game's window name; the key is "bytes:" + name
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
            geometry[key] =
                Json{{"tuple", Json::array({(*window.geometry)[0], (*window.geometry)[1], (*window.geometry)[2],
                                            (*window.geometry)[3], (*window.geometry)[4], (*window.geometry)[5]})}};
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

// About twenty-five windows as a player in space keeps them on 1920 × 1080: overviews and scanners at the right,
// navigation and fleet at the left, two chat stacks along the bottom, and a few closed or station windows.
inline std::vector<WindowSpec> realistic_windows()
{
    const auto closed = [](WindowSpec spec) { return with(std::move(spec), [](auto& w) { w.open = false; }); };
    const auto in = [](WindowSpec spec, const char* stack) {
        return with(std::move(spec), [stack](auto& w) { w.stack = stack; });
    };
    return {
        placed("overview", 1540, 40, 360, 520),
        placed("overview_1", 1540, 570, 360, 260),
        with(placed("droneview", 1540, 840, 360, 200), [](auto& w) { w.locked = true; }),
        placed("selecteditemview", 1160, 40, 370, 90),
        placed("directionalScannerWindow", 1160, 140, 370, 300),
        with(placed("probeScannerWindow", 1160, 450, 370, 330), [](auto& w) { w.compact = true; }),
        placed("locations", 60, 40, 300, 420),
        closed(placed("mapbrowser", 370, 40, 420, 360)),
        placed("fleetwindow", 60, 470, 300, 260),
        placed("watchlistpanel", 800, 40, 350, 200),
        placed("1", 60, 740, 520, 300),
        in(placed("chatchannel_local", 60, 740, 520, 300), "1"),
        in(placed("chatchannel_corp", 60, 740, 520, 300), "1"),
        in(placed("chatchannel_fleet", 60, 740, 520, 300), "1"),
        placed("2", 590, 740, 400, 300),
        in(placed("chatchannel_alliance", 590, 740, 400, 300), "2"),
        placed("ActiveShipCargo", 0, 300, 350, 160),
        closed(placed("market", 420, 160, 800, 560)),
        closed(placed("walletWindow", 820, 260, 350, 220)),
        with(placed("fittingWnd", 400, 420, 500, 300), [](auto& w) { w.minimized = true; }),
        closed(placed("charactersheet", 300, 120, 520, 600)),
        closed(placed("SkillPlanner", 500, 150, 600, 500)),
        placed("lobbyWnd", 1000, 260, 340, 480),
        placed("fpsMonitor2", 1000, 1000, 150, 60),
        closed(placed("MoonScanner", 900, 500, 400, 300)),
        placed("KillReportWnd", 420, 500, 420, 220, 2560, 1440),
    };
}

} // namespace corvel::testing
