/*
 * Converts between tabs and servers and picks the tab to show from what a scan holds. shown_tab()
 * builds on tab_list(), so a tab it returns is offered by the scan or is None.
 */
#include "main_view/server_tab.hpp"

#include <algorithm>

namespace corvel::main_view {

std::optional<corvel_core::GameServer> tab_server(ServerTab tab)
{
    const auto value = static_cast<std::uint8_t>(tab);
    // Relies on Serenity having the highest server value, 3: None (254) and Backups (255) lie
    // above it. A server added after Serenity must move this bound.
    if (value > static_cast<std::uint8_t>(corvel_core::GameServer::Serenity))
        return std::nullopt;
    return static_cast<corvel_core::GameServer>(value);
}

std::vector<ServerTab> tab_list(const corvel_core::ScanResult& scan)
{
    std::vector<ServerTab> tabs;
    tabs.reserve(scan.servers.size() + 1); // one more for the backups' tab
    for (const auto& install : scan.servers)
        tabs.push_back(server_tab(install.server));
    if (!scan.backups.empty())
        tabs.push_back(ServerTab::Backups);
    return tabs;
}

ServerTab shown_tab(ServerTab stored, const corvel_core::ScanResult& scan)
{
    const auto tabs = tab_list(scan);
    if (tabs.empty())
        return ServerTab::None;
    // With Tranquility and Singularity offered, a stored Thunderdome gives Tranquility.
    return std::ranges::find(tabs, stored) != tabs.end() ? stored : tabs.front();
}

} // namespace corvel::main_view
