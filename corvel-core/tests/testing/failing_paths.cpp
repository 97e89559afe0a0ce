/*
 * Each function occupies a path with an entry of the wrong kind, making missing parent folders
 * first, so failure does not depend on permission bits.
 */
#include "corvel-core/tests/testing/failing_paths.hpp"

#include <fstream>

namespace corvel_core::testing {

std::filesystem::path make_unwritable_file(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path make_unwritable_folder(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "not a folder";
    return path;
}

} // namespace corvel_core::testing
