/*
 * Every change the store signals schedules a repaint through QWidget::update, so several changes
 * in a row can share one paint.
 */
#include "main_window/settings_panel.hpp"

#include "main_window/main_view.hpp"
#include "store/store.hpp"

namespace corvel::main_window {

SettingsPanel::SettingsPanel(store::Store& store, MainView* view, QWidget* parent)
    : QWidget(parent), store_(store), view_(view),
      store_observation_(connect(&store, &store::Store::changed, this, qOverload<>(&QWidget::update)))
{
    setObjectName(QStringLiteral("settings-panel"));
}

} // namespace corvel::main_window
