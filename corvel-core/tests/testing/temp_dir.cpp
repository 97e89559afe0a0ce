/*
 * Creates uniquely named test folders, deletes them again, and reads and writes files for tests.
 * Each TempDir enters its folder in a process-wide set when built and takes it out when destroyed,
 * so remove_live_temp_dirs can find the folders whose destructors will not run. Deletion tries the
 * standard library first and falls back to remove_tree when that reports an error.
 */
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <atomic>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace corvel_core::testing {

namespace {

struct LiveFolders {
    std::mutex mutex;
    std::set<std::filesystem::path> paths;
};

// The function-local static is built on first use, by one thread only, so it exists before the
// first folder is registered.
LiveFolders& live_folders()
{
    static LiveFolders live;
    return live;
}

} // namespace

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // Based on the real temporary folder, not on the platform layer, so a test's environment cannot move it.
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The random number keeps processes apart and the counter keeps folders within one process
        // apart. If the name exists anyway, create_directory returns false and the next attempt
        // draws another.
        auto candidate = base / ("corvel-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            // Resolves symbolic links in the temporary folder's own path, so path() matches other
            // canonical paths.
            path_ = std::filesystem::canonical(candidate);
            auto& live = live_folders();
            const std::scoped_lock lock(live.mutex);
            live.paths.insert(path_);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary test folder");
}

namespace {

// Through the system's own file calls of the platform layer (not a test's stand-in), which also list and remove
// beyond MAX_PATH on Windows, where the C runtime's folder reading under std::filesystem::remove_all does not.
void remove_tree(const std::filesystem::path& path)
{
    auto& files = platform::system_file_system();
    if (const auto entries = files.list(path))
        for (const auto& entry : *entries) {
            std::error_code ignored;
            // A link to a folder is removed as a link; descending into it would delete files
            // outside the tree.
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                remove_tree(entry.path());
            else
                (void)files.remove(entry.path());
        }
    (void)files.remove(path);
}

void remove_folder(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error)
        remove_tree(path);
}

} // namespace

TempDir::~TempDir()
{
    // The folder goes first and its entry last, so it stays listed until its removal has been
    // tried.
    remove_folder(path_);
    auto& live = live_folders();
    const std::scoped_lock lock(live.mutex);
    live.paths.erase(path_);
}

void remove_live_temp_dirs()
{
    auto& live = live_folders();
    const std::scoped_lock lock(live.mutex);
    // remove_folder does not take the mutex itself, so calling it under the lock cannot deadlock.
    for (const auto& path : live.paths)
        remove_folder(path);
    live.paths.clear();
}

std::filesystem::path TempDir::make_dir(const std::filesystem::path& relative) const
{
    auto folder = path_ / relative;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path TempDir::write(const std::filesystem::path& relative, std::string_view content) const
{
    auto file = path_ / relative;
    write_text(file, content);
    return file;
}

std::string read_text(const std::filesystem::path& path)
{
    // Binary mode keeps line endings as they are on Windows, so tests see the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_text(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write test file " + path.string());
}

} // namespace corvel_core::testing
