#include "confirmations/open_confirmations.hpp"

#include "confirmations/confirmations_dialog.hpp"
#include "confirmations/save_confirmations.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "ui/plain_labels.hpp"

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/support/platform.hpp>

#include <QPointer>

#include <string>

namespace corvel::confirmations {

void open_confirmations(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    const auto path = corvel_core::platform::path_from_text(file.path);
    // The entries are put together on the worker too: the catalog's texts in the language shown now.
    auto read = [path, catalog = corvel_core::bundled_confirmation_catalog(),
                 language = std::string(
                     display_language(i18n::current_locale()))]() -> corvel_core::Result<ListedConfirmations> {
        auto suppressed = corvel_core::read_confirmations(path);
        if (!suppressed)
            return std::unexpected(std::move(suppressed.error()));
        auto entries = localized_entries(*catalog, *suppressed, language);
        return ListedConfirmations{std::move(*suppressed), std::move(entries)};
    };
    auto* dialog = new ConfirmationsDialog(
        view, translate("confirmations.title", {{"name", ui::from_utf8(file.display_name)}}), path, std::move(read),
        [guard = QPointer<main_view::MainView>(&view)](const std::filesystem::path& path,
                                                       std::set<std::string> suppressed) {
            if (guard)
                save_confirmations_action(*guard, {corvel_core::platform::path_text(path), std::move(suppressed)});
        });
    dialog->open();
}

} // namespace corvel::confirmations
