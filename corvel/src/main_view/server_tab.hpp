#pragma once

#include <corvel_core/settings/model.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvel::main_view {

// The selected tab of the left pane as one byte: a server by its GameServer value, the Backups tab, or none.
enum class ServerTab : std::uint8_t {
    Tranquility = 0,
    Singularity = 1,
    Thunderdome = 2,
    Serenity = 3,
    None = 254,
    Backups = 255,
};

constexpr ServerTab server_tab(corvel_core::GameServer server)
{
    return static_cast<ServerTab>(server);
}

// The server a tab names; absent for Backups and none.
std::optional<corvel_core::GameServer> tab_server(ServerTab tab);

// The tabs a scan offers, in order: each server found, then Backups when there is a backup.
std::vector<ServerTab> tab_list(const corvel_core::ScanResult& scan);

// The tab the pane shows: the stored one when the scan offers it, else the first offered one, else none.
ServerTab shown_tab(ServerTab stored, const corvel_core::ScanResult& scan);

} // namespace corvel::main_view
