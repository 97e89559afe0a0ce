#pragma once

#include <corvel_core/support/platform_files.hpp>
#include <corvel_core/support/result.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// A file written whole under a temporary name in the folder of the file it is to become
// (".<name>.<random>.tmp": no backup listing or export takes it), pushed to the storage device and checked for its
// size before it may take its final name, so that name never holds a part. Removed again unless it was moved. From
// before it is made until it is moved or removed, the lock of its own name is held (lock_path_of), so that the
// scan's sweep, which takes that lock, never removes the staged file of a write still running.
class StagedFile {
public:
    // Writes `bytes` beside `final_path`. Error: the platform's text of the failed step, or
    // "Incomplete write: {} of {} bytes" when the file on disk came out shorter; nothing is left behind.
    static Result<StagedFile> write(const std::filesystem::path& final_path, std::span<const std::uint8_t> bytes);

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Gives the file the name `target` in one step, replacing what was there. Error: the platform's text.
    Result<void> replace(const std::filesystem::path& target);
    // Gives the file the name `target` unless that is taken (false, nothing moved). Error: the platform's text.
    Result<bool> move_unless_taken(const std::filesystem::path& target);

private:
    StagedFile(std::filesystem::path path, platform::FileLock lock) : path_(std::move(path)), lock_(std::move(lock)) {}

    std::filesystem::path path_;             // empty once moved
    std::optional<platform::FileLock> lock_; // let go once the file is moved or removed
};

// Whether `name` is one StagedFile::write gives its files: ".<name>.<12 hex digits>.tmp".
bool is_staged_name(std::string_view name);

// What a sweep of staged files did: the paths it removed and those a running or stalled write still held, as text.
struct SweptStagedFiles {
    std::vector<std::string> removed;
    std::vector<std::string> busy;
};

// Removes the staged files (".<name>.<12 hex digits>.tmp", plain files) in `folder` that no running write holds:
// each is removed under its lock, taken once its write, if any, has let go; one whose lock is still held is left for
// a later sweep. Waits at most `lock_wait` in all, however many are held. Nothing when the folder holds none or
// cannot be listed.
SweptStagedFiles sweep_staged_files(const std::filesystem::path& folder, std::chrono::milliseconds lock_wait);

// Replaces the file at `path` with `bytes` so that it holds either its old content or all of the new, whatever
// happens midway (a staged file renamed over it, staged beside the file a link at `path` resolves to). Error: the
// platform's text, or "not a regular file" for a pipe, device or folder there (links followed), which is left as it
// is and nothing staged; the file is then as it was.
Result<void> write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view text);

} // namespace corvel_core
