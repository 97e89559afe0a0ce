#pragma once

#include <filesystem>

namespace corvel_core::testing {

// Holds a file open the way another program does that lets others read it but not write, replace or delete it
// (Windows share mode FILE_SHARE_READ), for the life of the object. Windows checks sharing per open handle, so this
// handle stands in for one of another process. Elsewhere files have no share modes: `held()` is false.
class HeldOpenFile {
public:
    explicit HeldOpenFile(const std::filesystem::path& path);
    ~HeldOpenFile();
    HeldOpenFile(const HeldOpenFile&) = delete;
    HeldOpenFile& operator=(const HeldOpenFile&) = delete;

    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

} // namespace corvel_core::testing
