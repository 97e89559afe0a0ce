#pragma once

#include <filesystem>
#include <string_view>

namespace corvel_core::testing {

// A fresh, empty folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // path() / relative, with every missing folder on the way created.
    std::filesystem::path make_dir(const std::filesystem::path& relative) const;

    // Writes `content` to path() / relative (creating its folder) and returns that path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

// Removes the folder of every TempDir still alive in this process, for a process that ends with std::exit, which
// runs no destructor of the stack: the child of in_fresh_process, whose test made its own TempDirs again.
void remove_live_temp_dirs();

// The whole content of a file as text; empty when it cannot be read.
std::string read_text(const std::filesystem::path& path);

// Writes `content` to `path` as it is, creating its folder; throws when it cannot.
void write_text(const std::filesystem::path& path, std::string_view content);

} // namespace corvel_core::testing
