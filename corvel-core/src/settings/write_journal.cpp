#include "settings/write_journal.hpp"

#include "settings/journal_recovery.hpp"

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace corvel_core::write_journal {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view name_start = ".";
constexpr std::string_view journal_end = ".corvel-journal";
constexpr std::string_view claimed_end = ".corvel-journal.claimed";
constexpr std::string_view lock_end = ".corvel-lock";

// The journal: a magic, whether a file was there, its identity (device, file, birth time) and last-write time, the
// lengths of its old bytes and of the new ones being written, those bytes, and a CRC-32 of everything before it, so
// that a journal cut off while being written is told apart. With the new bytes the recovery can tell a file still as
// the cut-off write left it from one rewritten in place since, whose newer bytes must not be undone. A journal of the
// first kind (CVJRNL01) holds one length and one set of bytes: the old ones, or for a file being created the new
// ones; older Corvel versions left such journals, which are still read, but held to the same rule: without the new
// bytes, a file that no longer holds the old ones is never taken for what the write left.
constexpr std::string_view first_magic = "CVJRNL01";
constexpr std::string_view magic = "CVJRNL02";
constexpr std::size_t fields_at = magic.size() + 1;
constexpr std::size_t field_size = 8; // each field a little-endian u64
constexpr std::size_t first_header_size = fields_at + 5 * field_size;
constexpr std::size_t header_size = fields_at + 6 * field_size;
constexpr std::size_t check_size = 4;
constexpr std::string_view broken_end = ".broken-";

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

// The CRC-32 of `parts` one after another. An empty part is passed over: zlib takes a null buffer, which an empty
// span may hold, for a request of the initial value.
std::uint32_t crc_of(std::initializer_list<std::span<const std::uint8_t>> parts)
{
    auto check = crc32_z(0, nullptr, 0);
    for (const auto part : parts)
        if (!part.empty())
            check = crc32_z(check, part.data(), part.size());
    return static_cast<std::uint32_t>(check);
}

std::vector<std::uint8_t> journal_head(const PreviousContent& previous, TimePoint written, std::size_t old_length,
                                       std::size_t new_length)
{
    std::vector<std::uint8_t> head(magic.begin(), magic.end());
    head.push_back(previous.bytes ? 1 : 0);
    put_u64(head, previous.stamp.device);
    put_u64(head, previous.stamp.file);
    put_u64(head, static_cast<std::uint64_t>(previous.stamp.born));
    put_u64(head, static_cast<std::uint64_t>(written.time_since_epoch().count()));
    put_u64(head, old_length);
    put_u64(head, new_length);
    return head;
}

bool starts_with(std::span<const std::uint8_t> content, std::string_view text)
{
    return content.size() >= text.size() && std::equal(text.begin(), text.end(), content.begin());
}

std::optional<Journal> parse(std::span<const std::uint8_t> content)
{
    const bool first_kind = starts_with(content, first_magic);
    if (!first_kind && !starts_with(content, magic))
        return std::nullopt;
    const std::size_t head_size = first_kind ? first_header_size : header_size;
    if (content.size() < head_size + check_size)
        return std::nullopt;
    const std::uint64_t old_length = get_u64(content, fields_at + 4 * field_size);
    const std::uint64_t new_length = first_kind ? 0 : get_u64(content, fields_at + 5 * field_size);
    const std::size_t body_size = content.size() - head_size - check_size;
    if (old_length > body_size || new_length != body_size - old_length)
        return std::nullopt;
    const auto body = content.first(content.size() - check_size);
    if (get_le(content, body.size(), check_size) != crc_of({body}))
        return std::nullopt;
    Journal journal;
    journal.existed = content[magic.size()] != 0;
    journal.identity.device = get_u64(content, fields_at);
    journal.identity.file = get_u64(content, fields_at + field_size);
    journal.identity.born = static_cast<std::int64_t>(get_u64(content, fields_at + 2 * field_size));
    journal.written =
        TimePoint(TimePoint::duration(static_cast<TimePoint::rep>(get_u64(content, fields_at + 3 * field_size))));
    const auto old_bytes = body.subspan(head_size, old_length);
    const auto new_bytes = body.subspan(head_size + old_length);
    if (first_kind && !journal.existed)
        journal.new_bytes.emplace(old_bytes.begin(), old_bytes.end());
    else
        journal.old_bytes.assign(old_bytes.begin(), old_bytes.end());
    if (!first_kind)
        journal.new_bytes.emplace(new_bytes.begin(), new_bytes.end());
    return journal;
}

Result<void> remove_durably(const fs::path& path)
{
    if (auto removed = platform::remove_file(path); !removed)
        return removed;
    return platform::flush_folder(path.parent_path());
}

// Moves the journal at `path` to "<own name>.broken-<unix seconds>" beside it (the next free second when that is
// taken), which no scan takes for a journal, and returns that path. Error: the platform's text.
Result<fs::path> set_aside(const fs::path& path, const fs::path& own_name)
{
    for (std::uint64_t seconds = unix_seconds(clock_now());; ++seconds) {
        fs::path aside = own_name;
        aside += std::string(broken_end) + std::to_string(seconds);
        auto moved = platform::move_file_unless_taken(path, aside);
        if (!moved)
            return std::unexpected(std::move(moved.error()));
        if (*moved) {
            if (auto flushed = platform::flush_folder(path.parent_path()); !flushed)
                return std::unexpected(std::move(flushed.error()));
            return aside;
        }
    }
}

// Moves the journal to its claimed name, which the scan still takes for the file's journal, and flushes the folder.
// Error: the platform's text.
Result<void> claim(const fs::path& journal, const fs::path& claimed)
{
    auto moved = platform::move_file_unless_taken(journal, claimed);
    if (!moved)
        return std::unexpected(std::move(moved.error()));
    if (!*moved)
        return std::unexpected(platform::error_text(std::make_error_code(std::errc::file_exists)));
    return platform::flush_folder(journal.parent_path());
}

// Writes the journal's old bytes over the file in place and gives it back its last-write time. Error: the platform's
// text.
Result<void> put_back(const fs::path& target, const Journal& journal)
{
    platform::FileHandle file = platform::open_file(target, "r+b");
    if (!file)
        return std::unexpected(platform::last_file_error_text());
    if (auto put = overwrite_open_file(file.get(), journal.old_bytes); !put)
        return put;
    if (auto closed = platform::close_file(std::move(file)); !closed)
        return closed;
    (void)platform::set_last_write_time(target, journal.written);
    return {};
}

} // namespace

fs::path journal_path(const fs::path& target)
{
    return target.parent_path() / (std::string(name_start) + target.filename().string() + std::string(journal_end));
}

fs::path claimed_journal_path(const fs::path& target)
{
    fs::path claimed = journal_path(target);
    claimed += claimed_end.substr(journal_end.size());
    return claimed;
}

bool has_journal(const fs::path& target)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(journal_path(target), error)) ||
           fs::exists(fs::symlink_status(claimed_journal_path(target), error));
}

fs::path lock_path(const fs::path& target)
{
    return platform::lock_path_of(target);
}

std::optional<fs::path> target_of(const fs::path& journal_or_lock)
{
    const std::string name = journal_or_lock.filename().string();
    for (const std::string_view end : {journal_end, claimed_end, lock_end})
        if (name.size() > name_start.size() + end.size() && name.starts_with(name_start) && name.ends_with(end))
            return journal_or_lock.parent_path() /
                   name.substr(name_start.size(), name.size() - name_start.size() - end.size());
    return std::nullopt;
}

Result<void> write(const fs::path& target, const PreviousContent& previous, std::span<const std::uint8_t> bytes)
{
    TimePoint written{};
    if (previous.bytes)
        if (auto time = platform::last_write_time(target))
            written = *time;
    const std::span<const std::uint8_t> old =
        previous.bytes ? std::span<const std::uint8_t>(*previous.bytes) : std::span<const std::uint8_t>();
    const std::vector<std::uint8_t> head = journal_head(previous, written, old.size(), bytes.size());
    const std::uint32_t check = crc_of({head, old, bytes});
    std::vector<std::uint8_t> tail;
    for (int shift = 0; shift < 32; shift += 8)
        tail.push_back(static_cast<std::uint8_t>(check >> shift));

    const fs::path path = journal_path(target);
    // Made anew, a link at its name not followed: the recovery before each write took away any journal there.
    platform::FileHandle file = platform::create_new_file(path);
    if (!file)
        return std::unexpected(platform::last_file_error_text());
    auto made = platform::write_durably(std::move(file), {head, old, bytes, tail});
    if (made)
        made = platform::flush_folder(path.parent_path());
    if (!made)
        (void)platform::remove_file(path);
    return made;
}

Result<void> remove(const fs::path& target)
{
    return remove_durably(journal_path(target));
}

namespace {

// Takes a journal away once it is done with; one whose file was acted on is set aside when it cannot be removed, so
// that it is never acted on again. Error: the platform's text.
Result<void> let_go(const fs::path& path, const fs::path& own_name, bool acted_on)
{
    auto removed = remove_durably(path);
    if (removed || !acted_on)
        return removed;
    if (auto aside = set_aside(path, own_name); !aside)
        return std::unexpected(std::move(aside.error()));
    return {};
}

// A journal being acted on: the file's, at `path`, its own name or, with `claimed`, the name it was claimed by.
struct JournalAt {
    fs::path target;
    fs::path path;
    bool claimed;
};

RecoveredWrite failed(RecoveredWrite found, std::string detail)
{
    found.outcome = RecoveredWrite::Outcome::failed;
    found.detail = std::move(detail);
    return found;
}

// Does what `step` says about the journal and its file, and reports it on `found`.
RecoveredWrite carry_out(RecoveryStep step, const JournalAt& at, const Journal& journal, const FileNow& file,
                         RecoveredWrite found)
{
    const fs::path own_name = journal_path(at.target);
    switch (step) {
    case RecoveryStep::unreadable:
        return failed(std::move(found), file.bytes.error());
    case RecoveryStep::set_aside: {
        auto aside = set_aside(at.path, own_name);
        if (!aside)
            return failed(std::move(found), aside.error());
        found.outcome = RecoveredWrite::Outcome::set_aside;
        found.detail = platform::path_text(*aside);
        return found;
    }
    case RecoveryStep::untouched:
    case RecoveryStep::superseded:
        if (step == RecoveryStep::superseded)
            found.outcome = RecoveredWrite::Outcome::superseded;
        if (auto gone = let_go(at.path, own_name, at.claimed); !gone)
            return failed(std::move(found), gone.error());
        return found;
    case RecoveryStep::remove_file:
    case RecoveryStep::put_back:
        break;
    }
    // Claimed before the file is touched: one that could not be removed afterwards would be acted on again by every
    // later scan, over whatever the file holds by then. Under its claimed name it is still this file's journal, so
    // that a put-back cut off by a kill or a power loss is done again by the next scan or write.
    const fs::path claimed_path = at.claimed ? at.path : claimed_journal_path(at.target);
    if (!at.claimed)
        if (auto moved = claim(at.path, claimed_path); !moved)
            return failed(std::move(found), moved.error());
    if (auto undone =
            step == RecoveryStep::remove_file ? platform::remove_file(at.target) : put_back(at.target, journal);
        !undone)
        return failed(std::move(found), undone.error());
    found.outcome = RecoveredWrite::Outcome::restored;
    // Only when removing it and setting it aside both fail, after its claim worked, does it stay to be acted on once
    // more: harmless over the old bytes it put back, but a file rewritten in place meanwhile with bytes each old or
    // new would be put back again. Reported failed, so that no write lands on the file while it stands.
    if (auto gone = let_go(claimed_path, own_name, true); !gone)
        return failed(std::move(found), gone.error());
    return found;
}

// Reads the journal at `at.path` and the file as it is now, and acts on them; absent when there is no journal.
std::optional<RecoveredWrite> recover_from(const JournalAt& at)
{
    std::error_code error;
    const fs::file_type type = fs::symlink_status(at.path, error).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none)
        return std::nullopt;
    RecoveredWrite found{platform::path_text(at.target), RecoveredWrite::Outcome::untouched, {}};
    // Where others can make files (a shared folder, a sticky one), a journal at this name may be another user's: it
    // tells nothing of a write of ours, and is not even read.
    const auto ours = platform::owned_by_this_user(at.path);
    if (!ours)
        return failed(std::move(found), ours.error());
    if (!*ours) {
        auto aside = set_aside(at.path, journal_path(at.target));
        found.outcome = aside ? RecoveredWrite::Outcome::foreign : RecoveredWrite::Outcome::foreign_kept;
        found.detail = aside ? platform::path_text(*aside) : std::move(aside.error());
        return found;
    }
    // A link or anything else but a plain file is no journal the writer made, which it makes as a new plain file.
    const auto content = type == fs::file_type::regular ? read_file_bytes(at.path) : std::vector<std::uint8_t>();
    if (!content)
        return failed(std::move(found), content.error());
    const auto journal = parse(*content);
    // Cut off while it was written: the file had not been touched yet.
    if (!journal) {
        if (auto removed = remove_durably(at.path); !removed)
            return failed(std::move(found), removed.error());
        return found;
    }
    const auto now = platform::file_stamp(at.target);
    if (!now)
        return failed(std::move(found), now.error());
    FileNow file{*now};
    if (needs_file_bytes(*journal, *now)) {
        file.plain_file = fs::symlink_status(at.target, error).type() == fs::file_type::regular;
        file.bytes = read_file_bytes(at.target);
    }
    return carry_out(recovery_step(*journal, file), at, *journal, file, std::move(found));
}

} // namespace

std::vector<RecoveredWrite> recover(const fs::path& target)
{
    std::vector<RecoveredWrite> found;
    // A journal claimed by a scan killed while it acted on it comes first: its file may be put back only halfway.
    if (auto claimed = recover_from({target, claimed_journal_path(target), true})) {
        found.push_back(std::move(*claimed));
        if (found.back().outcome == RecoveredWrite::Outcome::failed ||
            found.back().outcome == RecoveredWrite::Outcome::foreign_kept)
            return found;
    }
    if (auto journal = recover_from({target, journal_path(target), false}))
        found.push_back(std::move(*journal));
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
