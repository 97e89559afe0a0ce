#pragma once

#include <cstddef>
#include <string>

namespace keelcodec {

// Appends to a string through a pointer into room made ahead, so that a value's bytes go in with plain stores
// instead of one bounds-checked append each. The string holds the room as well until the sink ends, when it is
// cut back to what was written.
class ByteSink {
public:
    explicit ByteSink(std::string& out) : out_(out), at_(out.data() + out.size()), end_(at_) {}
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    ~ByteSink() { out_.resize(written()); }

    // Room for at least `n` more bytes at the end: write them there, then hand the end of what was written to
    // commit().
    char* room(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - at_) < n) {
            grow(n);
        }
        return at_;
    }
    void commit(char* end) { at_ = end; }

private:
    std::size_t written() const { return static_cast<std::size_t>(at_ - out_.data()); }

    // Out of line, so that room() stays small enough to be inlined at every write.
    void grow(std::size_t n);

    std::string& out_;
    char* at_;
    char* end_;
};

} // namespace keelcodec
