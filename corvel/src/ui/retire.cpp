/*
 * Hides a widget at once and defers its deletion.
 */
#include "ui/retire.hpp"

#include <QWidget>

namespace corvel::ui {

void retire(QWidget* widget)
{
    if (widget == nullptr)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace corvel::ui
