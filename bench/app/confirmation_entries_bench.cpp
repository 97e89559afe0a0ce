// What the confirmations dialog does per keystroke: build, localise and sort the entry list of a catalog of 308
// dialogs, then filter it by a query.
#include "confirmations/confirmation_entries.hpp"

#include <benchmark/benchmark.h>

namespace {

using corvel::confirmations::EntryFilter;
using corvel_core::Confirmation;
using corvel_core::ConfirmationKind;

// Builds the entries from their index alone, so every run measures the same catalog.
std::vector<Confirmation> catalog_of(std::size_t count)
{
    std::vector<Confirmation> catalog;
    for (std::size_t i = 0; i < count; ++i) {
        const auto n = std::to_string(i);
        // The kind cycles through 0 to 3 and every third entry has no number: index 3 gets kind 3
        // and none, index 4 gets kind 0 and 6.
        catalog.push_back({"Dialog" + n,
                           static_cast<ConfirmationKind>(i % 4),
                           i % 3 == 0 ? std::nullopt : std::optional<std::uint8_t>(6),
                           {{"en", "Confirm the action number " + n + "?"}, {"zh", "确认第 " + n + " 项操作？"}},
                           {{"en", "The game asks this before it carries out action " + n + " for you."}}});
    }
    return catalog;
}

void BM_EntriesPerKeystroke(benchmark::State& state)
{
    namespace confirmations = corvel::confirmations;
    const auto catalog = catalog_of(308);
    // Two keys the catalog holds, both among the entries without a number, and one it lacks.
    const std::set<std::string> loaded{"Dialog3", "Dialog6", "Unknown"};
    // The query differs in case and outer spaces from the "carries out" in each English
    // description. It is prepared once, outside the timed loop.
    const EntryFilter filter{std::nullopt, false, confirmations::search_query(QStringLiteral(" Carries OUT "))};
    for (auto _ : state) {
        const auto entries = confirmations::localized_entries(catalog, loaded, "en");
        std::size_t shown = 0;
        for (const auto& entry : entries)
            shown += confirmations::matches_filter(filter, loaded, entry) ? 1 : 0;
        // Keeps the compiler from dropping the filtering, whose count is not used otherwise.
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_EntriesPerKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
