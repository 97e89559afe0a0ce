#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvel::editor {

// The most undo steps an editor keeps.
inline constexpr std::size_t MAX_UNDO_ENTRIES = 200;

// The editors' undo and redo store of whole snapshots of type T (compared with ==). A run of records with the same
// key (typing on in one field) is one undo step; a snapshot equal to the newest undo entry is not stored twice.
template <class T> class History {
public:
    // Called with the state before a change. Starts a new undo step unless `key` continues the last record's run.
    void record(T snapshot, std::optional<std::string> key)
    {
        if (key && last_key_ && *key == *last_key_)
            return;
        if (undo_.empty() || !(undo_.back() == snapshot)) {
            if (undo_.size() >= MAX_UNDO_ENTRIES)
                undo_.erase(undo_.begin());
            undo_.push_back(std::move(snapshot));
        }
        redo_.clear();
        last_key_ = std::move(key);
    }

    // A run of records under `key` came back to the state it started from (the field's own undo took the typing
    // back): its step would undo nothing, so it goes, and the next record starts a new one.
    void drop_returned_run(const T& current, const std::string& key)
    {
        if (!last_key_ || *last_key_ != key || undo_.empty() || !(undo_.back() == current))
            return;
        undo_.pop_back();
        last_key_.reset();
    }

    // Forgets every undo and redo step and the key (a file was loaded or reloaded).
    void clear()
    {
        undo_.clear();
        redo_.clear();
        last_key_.reset();
    }

    // The state to go back to, with `current` kept for redo; absent (nothing kept) when there is none.
    std::optional<T> undo(T current) { return step(undo_, redo_, std::move(current)); }

    // The state to go forward to, with `current` kept for undo; absent (nothing kept) when there is none.
    std::optional<T> redo(T current) { return step(redo_, undo_, std::move(current)); }

    const std::vector<T>& undo_entries() const { return undo_; }
    const std::vector<T>& redo_entries() const { return redo_; }
    const std::optional<std::string>& last_key() const { return last_key_; }

private:
    std::optional<T> step(std::vector<T>& from, std::vector<T>& to, T current)
    {
        if (from.empty())
            return std::nullopt;
        T target = std::move(from.back());
        from.pop_back();
        to.push_back(std::move(current));
        last_key_.reset();
        return target;
    }

    std::vector<T> undo_;
    std::vector<T> redo_;
    std::optional<std::string> last_key_;
};

} // namespace corvel::editor
