#include "settings/write_journal.hpp"

#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <zlib.h>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace corvel_core::write_journal {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view name_start = ".";
constexpr std::string_view journal_end = ".corvel-journal";
constexpr std::string_view lock_end = ".corvel-lock";

// The journal: this magic, whether a file was there, its identity (device, file, birth time) and last-write time, the
// length of its bytes, the bytes (the old ones; for a file being created, the new ones, so that only what this write
// left is taken away), and a CRC-32 of everything before it, so that a journal cut off while being written is told
// apart.
constexpr std::string_view magic = "CVJRNL01";
constexpr std::size_t fields_at = magic.size() + 1;
constexpr std::size_t header_size = fields_at + 5 * 8;
constexpr std::size_t check_size = 4;

void put_u64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint64_t get_le(std::span<const std::uint8_t> in, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | in[at + i];
    return value;
}

std::uint64_t get_u64(std::span<const std::uint8_t> in, std::size_t at)
{
    return get_le(in, at, 8);
}

std::uint32_t crc_of(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

struct Journal {
    bool existed = false;
    platform::FileStamp identity; // device, file and birth time only
    TimePoint written;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> journal_head(const PreviousContent& previous, TimePoint written, std::size_t length)
{
    std::vector<std::uint8_t> head(magic.begin(), magic.end());
    head.push_back(previous.bytes ? 1 : 0);
    put_u64(head, previous.stamp.device);
    put_u64(head, previous.stamp.file);
    put_u64(head, static_cast<std::uint64_t>(previous.stamp.born));
    put_u64(head, static_cast<std::uint64_t>(written.time_since_epoch().count()));
    put_u64(head, length);
    return head;
}

std::optional<Journal> parse(std::span<const std::uint8_t> content)
{
    if (content.size() < header_size + check_size ||
        !std::equal(magic.begin(), magic.end(), content.begin(), content.begin() + magic.size()))
        return std::nullopt;
    const std::uint64_t length = get_u64(content, fields_at + 4 * 8);
    if (length != content.size() - header_size - check_size)
        return std::nullopt;
    const auto body = content.first(content.size() - check_size);
    if (get_le(content, body.size(), check_size) != crc_of(body))
        return std::nullopt;
    Journal journal;
    journal.existed = content[magic.size()] != 0;
    journal.identity.device = get_u64(content, fields_at);
    journal.identity.file = get_u64(content, fields_at + 8);
    journal.identity.born = static_cast<std::int64_t>(get_u64(content, fields_at + 2 * 8));
    journal.written = TimePoint(TimePoint::duration(static_cast<TimePoint::rep>(get_u64(content, fields_at + 3 * 8))));
    journal.bytes.assign(content.begin() + header_size, content.end() - check_size);
    return journal;
}

Result<void> remove_durably(const fs::path& path)
{
    if (auto removed = platform::remove_file(path); !removed)
        return removed;
    return platform::flush_folder(path.parent_path());
}

} // namespace

fs::path journal_path(const fs::path& target)
{
    return target.parent_path() / (std::string(name_start) + target.filename().string() + std::string(journal_end));
}

fs::path lock_path(const fs::path& target)
{
    return target.parent_path() / (std::string(name_start) + target.filename().string() + std::string(lock_end));
}

std::optional<fs::path> target_of(const fs::path& journal_or_lock)
{
    const std::string name = journal_or_lock.filename().string();
    for (const std::string_view end : {journal_end, lock_end})
        if (name.size() > name_start.size() + end.size() && name.starts_with(name_start) && name.ends_with(end))
            return journal_or_lock.parent_path() /
                   name.substr(name_start.size(), name.size() - name_start.size() - end.size());
    return std::nullopt;
}

Result<void> write(const fs::path& target, const PreviousContent& previous, std::span<const std::uint8_t> created)
{
    TimePoint written{};
    if (previous.bytes)
        if (auto time = platform::last_write_time(target))
            written = *time;
    const std::span<const std::uint8_t> old = previous.bytes ? std::span<const std::uint8_t>(*previous.bytes) : created;
    const std::vector<std::uint8_t> head = journal_head(previous, written, old.size());
    std::uint32_t check = crc_of(head);
    check = static_cast<std::uint32_t>(crc32_z(check, old.data(), old.size()));
    std::vector<std::uint8_t> tail;
    for (int shift = 0; shift < 32; shift += 8)
        tail.push_back(static_cast<std::uint8_t>(check >> shift));

    const fs::path path = journal_path(target);
    const auto made = [&]() -> Result<void> {
        platform::FileHandle file = platform::open_file(path, "wb");
        if (!file)
            return std::unexpected(platform::last_file_error_text());
        if (auto written = platform::write_durably(std::move(file), {head, old, tail}); !written)
            return written;
        return platform::flush_folder(path.parent_path());
    }();
    if (!made)
        (void)platform::remove_file(path);
    return made;
}

Result<void> remove(const fs::path& target)
{
    return remove_durably(journal_path(target));
}

std::optional<RecoveredWrite> recover(const fs::path& target)
{
    const fs::path path = journal_path(target);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return std::nullopt;
    RecoveredWrite found{platform::path_text(target), RecoveredWrite::Outcome::untouched, {}};
    const auto failed = [&](std::string detail) {
        found.outcome = RecoveredWrite::Outcome::failed;
        found.detail = std::move(detail);
        return found;
    };
    const auto content = read_file_bytes(path);
    if (!content)
        return failed(content.error());
    const auto journal = parse(*content);
    // Cut off while it was written: the file had not been touched yet.
    if (!journal) {
        if (auto removed = remove_durably(path); !removed)
            return failed(removed.error());
        return found;
    }
    const auto now = platform::file_stamp(target);
    if (!now)
        return failed(now.error());
    if (!journal->existed) {
        // The write was to create the file: the plain file it left (a start of its new bytes) goes; anything else,
        // such as a file the game made after the write was cut off, was made by someone else.
        const auto left = *now ? read_file_bytes(target) : Result<std::vector<std::uint8_t>>();
        const bool ours = left && left->size() <= journal->bytes.size() &&
                          std::equal(left->begin(), left->end(), journal->bytes.begin());
        if (*now && (fs::symlink_status(target, error).type() != fs::file_type::regular || !ours)) {
            found.outcome = RecoveredWrite::Outcome::superseded;
        }
        else if (*now) {
            if (auto removed = platform::remove_file(target); !removed)
                return failed(removed.error());
            found.outcome = RecoveredWrite::Outcome::restored;
        }
    }
    else if (!*now || !(*now)->same_file(journal->identity)) {
        found.outcome = RecoveredWrite::Outcome::superseded;
    }
    else if (const auto held = read_file_bytes(target); !held || *held != journal->bytes) {
        platform::FileHandle file = platform::open_file(target, "r+b");
        if (!file)
            return failed(platform::last_file_error_text());
        if (auto put = overwrite_open_file(file.get(), journal->bytes); !put)
            return failed(put.error());
        if (auto closed = platform::close_file(std::move(file)); !closed)
            return failed(closed.error());
        (void)platform::set_last_write_time(target, journal->written);
        found.outcome = RecoveredWrite::Outcome::restored;
    }
    if (auto removed = remove_durably(path); !removed)
        return failed(removed.error());
    return found;
}

Result<void> overwrite_open_file(std::FILE* file, std::span<const std::uint8_t> bytes)
{
    // Overwriting in place, rather than truncating first, keeps the file's blocks: the flush then only writes them
    // back instead of allocating the file anew, which halves its cost on a journalling file system.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return std::unexpected(platform::last_file_error_text());
    if (auto put = platform::write_to_file(file, bytes); !put)
        return put;
    if (auto resized = platform::resize_open_file(file, bytes.size()); !resized)
        return resized;
    return platform::flush_to_disk(file);
}

} // namespace corvel_core::write_journal
