#include "language.hpp"

#include "i18n/i18n.hpp"
#include "store/global_store.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <string>

namespace corvel {

corvel_core::Result<void> set_language(std::string_view code)
{
    i18n::set_current_locale(std::string(code));
    auto written = store::global_store().set_locale(std::string(code));
    // The Store notified its observers, which look every text up again; widgets that keep a translated text of
    // their own (tooltips, kit buttons) look it up on the language-change event, which reaches every child.
    for (auto* window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
        window->update();
    }
    return written;
}

void on_language_selected(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= LANGUAGES.size())
        return;
    (void)set_language(LANGUAGES[static_cast<std::size_t>(index)].code);
}

} // namespace corvel
