#pragma once

#include <corvel_core/web/esi.hpp>

#include <system_error>
#include <thread>

namespace corvel_core {

// Cuts the ids into fetch_chunk_sizes chunks, runs `worker` on each in its own thread (all started before any is
// waited for) and merges the workers' pairs in chunk order.
template <class Value, class Worker>
std::unordered_map<std::int64_t, Value> fetch_in_chunks(std::span<const std::int64_t> ids, const Worker& worker)
{
    const auto sizes = fetch_chunk_sizes(ids.size());
    std::vector<std::vector<std::pair<std::int64_t, Value>>> results(sizes.size());
    std::vector<std::thread> threads;
    threads.reserve(sizes.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto chunk = ids.subspan(offset, sizes[i]);
        offset += sizes[i];
        try {
            threads.emplace_back([&results, &worker, chunk, i] { results[i] = worker(chunk); });
        }
        catch (const std::system_error&) {
            results[i] = worker(chunk); // no thread to be had: this chunk runs here instead
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::unordered_map<std::int64_t, Value> merged;
    for (auto& pairs : results) {
        for (auto& [id, value] : pairs) {
            merged.insert_or_assign(id, std::move(value));
        }
    }
    return merged;
}

} // namespace corvel_core
