#include "editor/field_undo_keys.hpp"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace corvel::editor {
namespace {

bool is_undo(const QKeyEvent& key)
{
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}

bool is_redo(const QKeyEvent& key)
{
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z) ||
           key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

} // namespace

FieldUndoKeys::FieldUndoKeys(QLineEdit& field) : QObject(&field), field_(field)
{
    field.installEventFilter(this);
}

bool FieldUndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &field_ || event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // Kept from the field, the override stays unclaimed and the editor's own key binding takes the press.
    const auto& key = *static_cast<QKeyEvent*>(event);
    return (is_undo(key) && !field_.isUndoAvailable()) || (is_redo(key) && !field_.isRedoAvailable());
}

} // namespace corvel::editor
