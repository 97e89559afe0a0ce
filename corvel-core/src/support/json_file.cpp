#include "support/json_file.hpp"

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "support/json_parse.hpp"
#include "support/staged_file.hpp"

#include <algorithm>
#include <string>
#include <system_error>

namespace corvel_core {
namespace {

// Refuses a top-level member of `unique_keys_of` given twice.
class ObjectFileBuilder final : public keelcodec::JsonDomBuilder {
public:
    ObjectFileBuilder(Json& root, std::initializer_list<std::string_view> unique_keys_of)
        : keelcodec::JsonDomBuilder(root, max_json_nesting), unique_keys_of_(unique_keys_of)
    {
    }

    bool repeated_unique_key() const { return repeated_unique_key_; }

private:
    void placing_member(std::size_t depth, const std::string& name, const Json&, bool repeated) override
    {
        if (repeated && depth == 1 &&
            std::ranges::find(unique_keys_of_, std::string_view(name)) != unique_keys_of_.end())
            repeated_unique_key_ = true;
    }

    std::initializer_list<std::string_view> unique_keys_of_;
    bool repeated_unique_key_ = false;
};

} // namespace

std::optional<std::string> read_own_file(const std::filesystem::path& path)
{
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > max_own_file_size)
        return std::nullopt;
    auto text = read_file(path);
    // It may have grown since it was measured.
    if (!text || text->size() > max_own_file_size)
        return std::nullopt;
    return std::move(*text);
}

std::optional<Json> parse_json_object(std::string_view text, std::initializer_list<std::string_view> unique_keys_of)
{
    Json value;
    ObjectFileBuilder builder(value, unique_keys_of);
    if (!parse_json_into(text, builder) || builder.repeated_unique_key() || !value.is_object())
        return std::nullopt;
    return value;
}

Result<void> write_pretty_json(const Json& value, const std::filesystem::path& path)
{
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return std::unexpected(platform::error_text(error));
    }
    // Ill-formed UTF-8 in a text is written as U+FFFD rather than failing the whole file.
    return write_file_atomically(path, value.dump(2, ' ', false, Json::error_handler_t::replace));
}

Result<std::optional<SetAside>> set_aside_if_unparsable(const std::filesystem::path& path,
                                                        const std::function<bool(std::string_view)>& parses)
{
    const auto text = read_own_file(path);
    // A file that cannot be read at all, or is too large to be read, read as the defaults too, and would be replaced
    // just the same; so would a named pipe or a device, and a folder would fail every save.
    std::error_code error;
    const auto found = std::filesystem::status(path, error).type();
    if (text ? parses(*text)
             : found == std::filesystem::file_type::not_found || found == std::filesystem::file_type::none)
        return std::optional<SetAside>();
    // Measured again for the reason: read_own_file does not tell a file too large from one it cannot read.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto reason = !platform::regular_file_or_nothing(path)      ? SetAsideReason::not_regular_file
                        : !text && !error && size > max_own_file_size ? SetAsideReason::too_large
                                                                      : SetAsideReason::unparsable;
    const std::string stem = ".broken-" + std::to_string(unix_seconds(clock_now()));
    for (int taken = 1;; ++taken) {
        std::filesystem::path aside = path;
        aside += taken == 1 ? stem : stem + "-" + std::to_string(taken);
        auto moved = platform::move_file_unless_taken(path, aside);
        if (!moved)
            return std::unexpected(std::move(moved.error()));
        if (*moved)
            return std::optional<SetAside>(SetAside{std::move(aside), reason});
    }
}

Result<OwnFileSave> write_own_file(const Json& value, const std::filesystem::path& path,
                                   std::optional<SetAside> set_aside)
{
    auto written = write_pretty_json(value, path);
    if (written && set_aside)
        return OwnFileSave{std::move(set_aside->path), set_aside->reason};
    if (written)
        return OwnFileSave{};
    if (!set_aside)
        return std::unexpected(std::move(written.error()));
    // Nothing was saved, so nothing needs the file out of the way: it goes back where the user keeps it.
    if (const auto moved = platform::move_file_unless_taken(set_aside->path, path); moved && *moved)
        return std::unexpected(std::move(written.error()));
    return std::unexpected(written.error() + " (the earlier file is kept as " + platform::path_text(set_aside->path) +
                           ")");
}

} // namespace corvel_core
