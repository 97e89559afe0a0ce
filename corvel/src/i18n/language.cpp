#include "i18n/language.hpp"

#include "i18n/i18n.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <string>

namespace corvel::i18n {
namespace {

std::function<corvel_core::Result<void>(std::string_view)>& language_writer()
{
    static std::function<corvel_core::Result<void>(std::string_view)> writer;
    return writer;
}

} // namespace

void set_language_writer(std::function<corvel_core::Result<void>(std::string_view code)> writer)
{
    language_writer() = std::move(writer);
}

corvel_core::Result<void> set_language(std::string_view code)
{
    i18n::set_current_locale(std::string(code));
    auto written = language_writer() ? language_writer()(code) : corvel_core::Result<void>{};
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

} // namespace corvel::i18n
