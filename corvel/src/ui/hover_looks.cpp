#include "ui/hover_looks.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace corvel::ui {
namespace {

class HoverLooks final : public QObject {
public:
    explicit HoverLooks(QObject& application) : QObject(&application)
    {
        setObjectName(QStringLiteral("hover-looks"));
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        // Only a widget with a hover look asks for hover tracking; the repaint comes after Qt has marked the
        // widget under the pointer or not.
        if ((type == QEvent::Enter || type == QEvent::Leave) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->testAttribute(Qt::WA_Hover))
                widget->update();
        }
        return false;
    }
};

} // namespace

void keep_hover_looks_current()
{
    auto* application = QCoreApplication::instance();
    if (application->findChild<QObject*>(QStringLiteral("hover-looks"), Qt::FindDirectChildrenOnly) == nullptr)
        new HoverLooks(*application);
}

} // namespace corvel::ui
