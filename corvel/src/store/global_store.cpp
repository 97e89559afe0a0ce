#include "store/global_store.hpp"

#include "i18n/language.hpp"
#include "ui/theme.hpp"

#include <QtGlobal>

namespace corvel::store {
namespace {

QPointer<Store>& slot()
{
    static QPointer<Store> store;
    return store;
}

} // namespace

void set_global_store(Store& store)
{
    slot() = &store;
    // Through the slot, so a choice made after this Store is gone writes nothing rather than into freed memory.
    ui::Theme::instance().set_preference_writer([](corvel_core::ThemePreference preference) {
        if (!slot().isNull())
            (void)slot()->set_theme(preference);
    });
    i18n::set_language_writer([](std::string_view code) -> corvel_core::Result<void> {
        if (slot().isNull())
            return {};
        return slot()->set_locale(std::string(code));
    });
}

Store& global_store()
{
    if (slot().isNull())
        qFatal("corvel::store::Store was read from the global store before it was set");
    return *slot();
}

} // namespace corvel::store
