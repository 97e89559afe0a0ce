#pragma once

#include <QObject>

class QLineEdit;

namespace corvel::editor {

// Sits on one of an editor's text fields. The field keeps Ctrl+Z and Ctrl+Y (and Ctrl+Shift+Z) for its own text
// while it has something of its own to undo or redo; when it has not (the editor rewrote it after a step, or
// nothing was typed), the keys go on to the editor's undo and redo, so a step taken in the field is undone there.
class FieldUndoKeys final : public QObject {
    Q_OBJECT

public:
    // Installs itself on `field`, which owns it.
    explicit FieldUndoKeys(QLineEdit& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& field_;
};

} // namespace corvel::editor
