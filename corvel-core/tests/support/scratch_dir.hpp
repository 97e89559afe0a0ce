#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it when the test ends.

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

namespace corvel_test {

class ScratchDir {
  public:
    ScratchDir()
    {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
        path_ = std::filesystem::temp_directory_path() / ("corvel-test-" + stamp);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace corvel_test
