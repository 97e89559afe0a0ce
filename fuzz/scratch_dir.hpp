#pragma once

#include "require.hpp"

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// A folder of this fuzzer process's own under the temporary folder, made on first use and removed at exit.
inline const std::filesystem::path& scratch_dir()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            std::string name = (std::filesystem::temp_directory_path() / "corvel-fuzz-XXXXXX").string();
            require(mkdtemp(name.data()) != nullptr);
            path = name;
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes the fuzzer's input as the whole content of a file.
inline void write_input(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(out));
}

inline std::string_view input_text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The same time on every run, so what the library stamps is the same for the same input; and no disk or folder
// flush after each write, which only costs time in a scratch folder.
inline void make_runs_repeatable()
{
    class NoDiskFlush final : public corvel_core::platform::FileSystemWrapper {
    public:
        corvel_core::Result<void> flush(std::FILE* file) override
        {
            if (std::fflush(file) != 0)
                return std::unexpected(corvel_core::platform::last_file_error_text());
            return {};
        }
        corvel_core::Result<void> flush_folder(const std::filesystem::path&) override { return {}; }
    };
    corvel_core::set_clock_source([] { return corvel_core::TimePoint(std::chrono::seconds(1700000000)); });
    static NoDiskFlush no_disk_flush;
    static const corvel_core::platform::ScopedFileSystem without_flushes(no_disk_flush);
}
