/*
 * Turns an editor's callbacks into keyboard shortcuts owned by its window. bind_editor_keys marks
 * the window with its context name, then has bind_key build, name and connect one shortcut per key
 * combination. No state is kept here between calls.
 */
#include "actions/editor_keys.hpp"

#include "os/platform.hpp"

#include <QKeySequence>
#include <QShortcut>
#include <QString>
#include <QWidget>

namespace corvel::actions {
namespace {

std::string_view module_name(EditorKeyContext context)
{
    return context == EditorKeyContext::FormationEditor ? "formation_editor" : "layout_editor";
}

void bind_key(QWidget& window, EditorKeyContext context, std::string_view action, const QKeySequence& keys,
              const std::function<void()>& handler)
{
    auto* shortcut = new QShortcut(keys, &window);
    // Qt's default, WindowShortcut, would not require the focus to be inside this widget.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    const auto module = module_name(context);
    shortcut->setObjectName(QString::fromUtf8(module.data(), static_cast<qsizetype>(module.size())) +
                            QStringLiteral("::") +
                            QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size())));
    // The lambda keeps its own copy of the handler, so the caller's EditorActions need not outlive
    // the binding; with an empty handler the key does nothing.
    QObject::connect(shortcut, &QShortcut::activated, &window, [handler] {
        if (handler)
            handler();
    });
}

} // namespace

std::string_view key_context_name(EditorKeyContext context)
{
    return context == EditorKeyContext::FormationEditor ? "FormationEditor" : "LayoutEditor";
}

// Call once per window: a second call adds equal shortcuts, which Qt reports as ambiguous instead
// of activated.
void bind_editor_keys(QWidget& editor_window, EditorKeyContext context, const EditorActions& handlers)
{
    const auto name = key_context_name(context);
    editor_window.setProperty("keyContext", QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // "ctrl-y" is Control on every platform.
    const auto control = os::control_key();
    bind_key(editor_window, context, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), handlers.undo);
    bind_key(editor_window, context, "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), handlers.redo);
    bind_key(editor_window, context, "Redo", QKeySequence(control | Qt::Key_Y), handlers.redo);
    bind_key(editor_window, context, "Save", QKeySequence(Qt::CTRL | Qt::Key_S), handlers.save);
}

} // namespace corvel::actions
