#pragma once

#include <string>
#include <utility>

namespace corvel::dialogs {

// Where a view's read of its file stands: running, done, or failed with the library's error text.
struct LoadState {
    enum class Kind { Loading, Loaded, Failed };

    Kind kind = Kind::Loading;
    std::string error; // set only for Failed

    static LoadState loading() { return {Kind::Loading, {}}; }
    static LoadState loaded() { return {Kind::Loaded, {}}; }
    static LoadState failed(std::string text) { return {Kind::Failed, std::move(text)}; }

    bool operator==(const LoadState&) const = default;
};

} // namespace corvel::dialogs
