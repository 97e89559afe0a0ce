/*
 * Turns the counts of a share comparison into one translated phrase. Without counts it falls back
 * to describing the group's content; otherwise it words what would be written and, for merges
 * only, appends what is left out.
 */
#include "share/change_text.hpp"

#include "i18n/i18n.hpp"
#include "share/share_texts.hpp"

namespace corvel::share {

std::vector<QString> format_change_counts(std::initializer_list<std::pair<std::uint64_t, const char*>> pairs)
{
    std::vector<QString> texts;
    // Added 2, changed 0 and removed 1 give two texts, in that order; all zeros give an empty
    // vector.
    for (const auto& [count, key] : pairs)
        if (count != 0)
            texts.push_back(translate(key, {{"count", QString::number(count)}}));
    return texts;
}

namespace {

// What the import would write of the group, leaving aside what it leaves out.
QString written_change_text(const corvel_core::ChangeCounts& counts, bool merge)
{
    // Duplicates are not part of this test, so a merge with 0 added and 5 duplicates reads as no
    // changes.
    if (counts.added == 0 && counts.changed == 0 && counts.removed == 0)
        return translate("share.noChanges");
    if (merge && counts.duplicates > 0)
        return translate("share.mergeWithDuplicates", {{"added", QString::number(counts.added)},
                                                       {"duplicates", QString::number(counts.duplicates)}});
    if (merge)
        return translate("share.mergeAdded", {{"added", QString::number(counts.added)}});
    return join_list(format_change_counts(
        {{counts.added, "share.added"}, {counts.changed, "share.changed"}, {counts.removed, "share.removed"}}));
}

} // namespace

QString change_text(const corvel_core::ShareGroupDiff& diff)
{
    if (!diff.counts)
        return group_counts_text(diff.content);
    const auto& counts = *diff.counts;
    auto written = written_change_text(counts, diff.merge);
    // The two parts are independent: a merge that adds nothing but leaves out 4 reads as no
    // changes followed by the 4 left out.
    if (!diff.merge || counts.beyond_bound == 0)
        return written;
    return join_list({written, translate("share.mergeBeyondBound", {{"count", QString::number(counts.beyond_bound)}})});
}

} // namespace corvel::share
