#include <corvel_core/share/share_file.hpp>
#include <corvel_core/share/share_text.hpp>

#include <corvel_core/support/platform_files.hpp>

#include "share/share_input_limit.hpp"
#include "support/staged_file.hpp"
#include "support/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace corvel_core {
namespace {

// The text without its last UTF-8 sequence, which reading only up to a limit may have cut in two.
std::string_view without_last_sequence(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text.size() - end < 3 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end == 0 ? 0 : end - 1);
}

} // namespace

Result<void> write_share_file(const SharePack& pack, const std::filesystem::path& path)
{
    const auto bytes = share_pack_pretty_json(pack);
    if (!bytes)
        return std::unexpected(bytes.error());
    // Whole under a temporary name first: a full disk or a kill leaves the file that was there as it was.
    if (auto written = write_file_atomically(path, *bytes); !written)
        return std::unexpected("Failed to write share file: " + written.error());
    return {};
}

Result<SharePack> read_share_file(const std::filesystem::path& path)
{
    // A pipe or a device would hold a read, or the open itself, for good: only a plain file is read.
    const auto file = platform::open_regular_file(path);
    if (!file)
        return std::unexpected("Failed to open file: " + file.error());
    // One byte past the longer form's limit is enough to tell a file that is too large; nothing more is ever held.
    // Read in chunks, so a small file costs its own size, not the limit's.
    static_assert(SHARE_TEXT_LIMIT > SHARE_JSON_LIMIT);
    std::string text;
    std::array<char, std::size_t{16} * 1024> chunk;
    while (text.size() <= SHARE_TEXT_LIMIT) {
        const std::size_t wanted = std::min(chunk.size(), SHARE_TEXT_LIMIT + 1 - text.size());
        const std::size_t read = std::fread(chunk.data(), 1, wanted, file->get());
        text.append(chunk.data(), read);
        if (read < wanted)
            break;
    }
    if (std::ferror(file->get()))
        return std::unexpected(std::string("This is not a share file"));
    const bool cut = text.size() > SHARE_TEXT_LIMIT;
    if (!is_valid_utf8(cut ? without_last_sequence(text) : std::string_view(text)))
        return std::unexpected(std::string("This is not a share file"));
    if (cut || share_detail::exceeds_share_input_limit(text))
        return std::unexpected(std::string("File is too large to be a share file"));
    return decode_share_text(text);
}

} // namespace corvel_core
