#pragma once

#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace corvel_core {

// A file written whole under a temporary name in the folder of the file it is to become
// (".<name>.<random>.tmp": no backup listing or export takes it), pushed to the storage device and checked for its
// size before it may take its final name, so that name never holds a part. Removed again unless it was moved.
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
    explicit StagedFile(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_; // empty once moved
};

// Replaces the file at `path` with `bytes` so that it holds either its old content or all of the new, whatever
// happens midway (a staged file renamed over it). Error: the platform's text; the file is then as it was.
Result<void> write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view text);

} // namespace corvel_core
