#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

namespace corvel::ui {
class IconButton;
class TextButton;
} // namespace corvel::ui

namespace corvel::editor {

// What the bar shows and calls, fixed when it is built.
struct SaveToolbarSpec {
    QString object_name;
    QString save_label;
    // A muted note before Reset, when the editor has one to give.
    std::optional<QString> hint;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> reset;
    std::function<void()> save;
    // The editor's content, which takes the focus after Reset and Save (each is disabled by then).
    std::function<QWidget*()> content;
};

// The editor's state the bar follows.
struct SaveToolbarState {
    bool can_undo = false;
    bool can_redo = false;
    bool unsaved = false;
    bool saving = false;
};

// The 52 px bar along an editor's bottom: undo and redo, the unsaved marker, an optional hint, and Reset and Save
// at the right end. Reset and Save act only on unsaved edits and wait while a save runs.
class SaveToolbar : public QFrame {
    Q_OBJECT

public:
    explicit SaveToolbar(SaveToolbarSpec spec, QWidget* parent = nullptr);

    void sync(const SaveToolbarState& state);

private:
    ui::IconButton* undo_;
    ui::IconButton* redo_;
    QWidget* unsaved_;
    ui::TextButton* reset_;
    ui::TextButton* save_;
};

} // namespace corvel::editor
