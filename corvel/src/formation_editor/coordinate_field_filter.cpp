#include "formation_editor/coordinate_field_filter.hpp"

#include "formation_editor/formation_editor.hpp"
#include "formation_editor/inspector_parts.hpp"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <optional>

namespace corvel::formation_editor {
namespace {

// Up and Down step a coordinate by 50 km; Shift makes it ten times more, Alt ten times less.
std::optional<double> coordinate_step(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return std::nullopt;
    const double sign = key == Qt::Key_Up ? 1.0 : -1.0;
    const double step = modifiers.testFlag(Qt::ShiftModifier) ? 500.0
                        : modifiers.testFlag(Qt::AltModifier) ? 5.0
                                                              : 50.0;
    return sign * step;
}

} // namespace

CoordinateFieldFilter::CoordinateFieldFilter(FormationEditor& editor, RefusalNote& refused, std::size_t probe,
                                             Axis axis, QObject* parent)
    : QObject(parent), editor_(editor), refused_(refused), probe_(probe), axis_(axis)
{
}

bool CoordinateFieldFilter::scrubbing() const
{
    const auto* scrub = std::get_if<ScrubDrag>(&editor_.drag());
    return scrub != nullptr && scrub->probe == probe_ && scrub->axis == axis_;
}

bool CoordinateFieldFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto step = coordinate_step(key->key(), key->modifiers());
        if (step && !editor_.document().step_coordinate(probe_, axis_, *step))
            refused_.refuse(nullptr);
        return step.has_value();
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return editor_.begin_scrub(probe_, axis_, mouse->button(), mouse->modifiers(),
                                   static_cast<float>(mouse->position().x()));
    }
    case QEvent::MouseMove:
        if (!scrubbing())
            return false;
        editor_.scrub_move(static_cast<QMouseEvent*>(event)->position(), static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    case QEvent::MouseButtonRelease:
        if (!scrubbing())
            return false;
        editor_.end_scrub(static_cast<QMouseEvent*>(event)->button());
        return true;
    case QEvent::FocusOut:
        // Left alone, the field keeps showing the end of a number wider than itself, its leading digits cut off.
        // Its own context menu takes the focus only for a moment.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            static_cast<QLineEdit*>(watched)->setCursorPosition(0);
        return false;
    case QEvent::ContextMenu:
        // A right-button scrub keeps the input's own menu away.
        return scrubbing();
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace corvel::formation_editor
