#include "language.hpp"

#include "i18n/i18n.hpp"
#include "store/global_store.hpp"

#include <QApplication>
#include <QWidget>

#include <string>

namespace corvel {

void set_language(std::string_view code)
{
    i18n::set_current_locale(std::string(code));
    (void)store::global_store().set_locale(std::string(code));
    // The Store notified its observers, which look every text up again; widgets outside them just repaint.
    for (auto* window : QApplication::topLevelWidgets())
        window->update();
}

void on_language_selected(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= LANGUAGES.size())
        return;
    set_language(LANGUAGES[static_cast<std::size_t>(index)].code);
}

} // namespace corvel
