#pragma once

#include <corvel_core/sections/window_layout.hpp>

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvel::layout_editor {

using corvel_core::WindowEntry;
using Entries = std::vector<WindowEntry>;

// The window list's sections, in their order.
enum class WindowCategory { Space, Navigation, Social, Inventory, Business, Character, Other };

inline constexpr std::array<WindowCategory, 7> WINDOW_CATEGORIES = {
    WindowCategory::Space,    WindowCategory::Navigation, WindowCategory::Social, WindowCategory::Inventory,
    WindowCategory::Business, WindowCategory::Character,  WindowCategory::Other};

// "space", "navigation", ...: the name in the category's translation key "layoutEditor.category.<name>".
std::string_view category_name(WindowCategory category);

struct ScreenSize {
    std::int64_t width = 1920;
    std::int64_t height = 1080;

    bool operator==(const ScreenSize&) const = default;
};

// The label of a window's base name: a known window's translation, "Overview N", a chat channel, or the name
// humanised ("ShipTreeWnd" gives "Ship tree").
QString window_display_name(std::string_view base_name);

// The entry's label; a numbered chat stack is labelled by its members' labels joined by " · ".
QString entry_label(const WindowEntry& entry, const Entries& entries);

// The entry's icon name in the icon set ("message-square", "app-window", ...).
std::string_view window_icon(const WindowEntry& entry);

WindowCategory window_category(const WindowEntry& entry);

// Whether the window belongs on screen at the location (docked, or in space when false).
bool visible_at_location(bool docked, const WindowEntry& entry);

// The screen the layout was saved on: the most frequent recorded size (ties to the larger width, then height);
// 1920 × 1080 when no window records one.
ScreenSize layout_screen_size(const Entries& entries);

// The entries stacked into the window `key`, in list order.
std::vector<const WindowEntry*> stack_members(const Entries& entries, std::string_view key);

} // namespace corvel::layout_editor
