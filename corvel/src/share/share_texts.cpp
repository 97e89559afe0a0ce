/*
 * Turns the content of one share group into display text: a label, a count and a short list of its
 * items. The content is a variant, so the functions that read it probe for one kind after another
 * with std::get_if. For the list, summarize_group_items() has group_items() pick the builder for
 * the kind, cuts the result and passes it to join_list(). Nothing is kept between calls, and the
 * dialog titles follow the locale that is current at the call.
 */
#include "share/share_texts.hpp"

#include "confirmations/confirmation_entries.hpp"
#include "i18n/i18n.hpp"
#include "ui/plain_labels.hpp"

#include <QStringList>

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/confirmations.hpp>

#include <algorithm>
#include <set>

namespace corvel::share {
namespace {

constexpr std::size_t summary_limit = 8;

QString count_text(const char* key, std::uint64_t count)
{
    return translate(key, {{"count", QString::number(count)}});
}

std::vector<QString> overview_items(const corvel_core::OverviewContent& overview)
{
    std::vector<QString> items;
    // Profiles a tab already names are not listed again: the tabs "Main (A)" and "Loot (A)" with
    // the profiles A and B give "Main (A)", "Loot (A)", "B".
    std::set<std::string> shown_profiles;
    for (const auto& tab : overview.tabs) {
        items.push_back(ui::from_utf8(tab.name) + QStringLiteral(" (") + ui::from_utf8(tab.profile) +
                        QStringLiteral(")"));
        shown_profiles.insert(tab.profile);
    }
    for (const auto& profile : overview.profile_names)
        if (!shown_profiles.contains(profile))
            items.push_back(ui::from_utf8(profile));
    return items;
}

std::vector<QString> dialog_titles(const corvel_core::DialogsContent& dialogs)
{
    const auto language = confirmations::display_language(i18n::current_locale());
    const auto catalog = corvel_core::bundled_confirmation_catalog();
    std::vector<QString> items;
    for (const auto& key : dialogs.keys) {
        const auto found = std::ranges::find(*catalog, key, &corvel_core::Confirmation::key);
        // Stays empty for a key the catalog does not list, and the key is then shown itself, so
        // each key gives exactly one item. The title is only a view, hence the copy into a QString
        // while its source is still alive.
        std::optional<std::string_view> title;
        if (found != catalog->end())
            title = corvel_core::localized_text(found->title, language);
        items.push_back(ui::from_utf8(title.value_or(key)));
    }
    return items;
}

std::vector<QString> group_items(const corvel_core::ShareGroupContent& content)
{
    if (const auto* formations = std::get_if<corvel_core::FormationsContent>(&content)) {
        std::vector<QString> items;
        items.reserve(formations->formations.size());
        for (const auto& formation : formations->formations)
            items.push_back(ui::from_utf8(formation.name));
        return items;
    }
    if (const auto* overview = std::get_if<corvel_core::OverviewContent>(&content))
        return overview_items(*overview);
    if (const auto* dialogs = std::get_if<corvel_core::DialogsContent>(&content))
        return dialog_titles(*dialogs);
    return {};
}

} // namespace

QString copy_group_label(std::string_view id)
{
    return translate("copyGroups." + std::string(id));
}

QString group_counts_text(const corvel_core::ShareGroupContent& content)
{
    if (const auto* formations = std::get_if<corvel_core::FormationsContent>(&content))
        return count_text("share.formationCount", formations->formations.size());
    if (const auto* overview = std::get_if<corvel_core::OverviewContent>(&content))
        return translate("share.overviewCount", {{"profiles", QString::number(overview->profile_names.size())},
                                                 {"tabs", QString::number(overview->tabs.size())}});
    if (const auto* dialogs = std::get_if<corvel_core::DialogsContent>(&content))
        return count_text("share.dialogCount", dialogs->keys.size());
    // std::get throws for any other alternative, so a new kind of content needs its own branch
    // above.
    return count_text("share.settingCount", std::get<corvel_core::SettingsContent>(content).count);
}

std::optional<QString> summarize_group_items(const corvel_core::ShareGroupContent& content)
{
    auto items = group_items(content);
    if (items.empty())
        return std::nullopt;
    if (items.size() > summary_limit) {
        // Counted before the cut: 11 items give 3 more, and the list then holds 8 items and the
        // "more" text.
        const auto more = items.size() - summary_limit;
        items.resize(summary_limit);
        items.push_back(count_text("share.andMore", more));
    }
    return join_list(items);
}

QString join_list(const std::vector<QString>& items)
{
    // The same joint in every language: the items are often names and keys of the game, which stay in English.
    return QStringList(items.begin(), items.end()).join(QStringLiteral(", "));
}

} // namespace corvel::share
