/*
 * Builds the window around an editor and decides whether a close goes through. A close with
 * unsaved edits is ignored and turned into a question; answering with save or discard leads to
 * close_now, which closes a second time with the guard bypassed. Two flags carry this: one marks a
 * close already decided, the other a question still open. open_editor_window keeps one window per
 * path by asking the store before it builds.
 */
#include "editor/editor_window.hpp"

#include "dialogs/dialog_frame.hpp"
#include "dialogs/unsaved_question.hpp"
#include "store/store.hpp"
#include "tasks/freed_memory.hpp"
#include "ui/builders.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/screen_area.hpp"
#include "ui/theme.hpp"
#include "ui/theme_toggle.hpp"
#include "ui/title_bar.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace corvel::editor {

EditorWindow::EditorWindow(QSize size, QSize minimum, std::string_view icon_path)
{
    setAttribute(Qt::WA_DeleteOnClose);
    tasks::give_back_memory_once_gone(*this);
    // The size is taken back because it may have been cut to fit; the title bar layout below needs
    // the width really used.
    size = ui::place_on_screen(*this, size, minimum);

    auto* heading = new QWidget;
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new QLabel;
    const std::string icon_asset(icon_path);
    const auto sync_icon = [icon, icon_asset] {
        icon->setPixmap(
            ui::icon_pixmap(icon_asset, ui::theme().foreground, ui::ICON_SIZE_SMALL, icon->devicePixelRatioF()));
    };
    sync_icon();
    // The pixmap is drawn in one fixed colour, so each theme change needs a new one. With the
    // label as context, the connection ends when the label is destroyed.
    connect(&ui::Theme::instance(), &ui::Theme::changed, icon, sync_icon);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("editor-title"));
    title_->setProperty("role", "window-title");
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(icon);
    row->addWidget(title_);
    title_bar()->content()->addWidget(ui::title_bar_layout(size.width(), heading, ui::theme_toggle_button(nullptr)), 1);
}

void EditorWindow::set_title(const QString& title)
{
    setWindowTitle(title);
    title_->setText(title);
}

void EditorWindow::set_close_guard(CloseGuard guard)
{
    guard_ = std::move(guard);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // Quit ends the event loop without closing any window, so only the end of the desktop session closes one
    // unasked.
    const bool ask = !closing_ && guard_.unsaved && guard_.unsaved() && !qApp->isSavingSession();
    if (!ask) {
        FramelessWindow::closeEvent(event);
        return;
    }
    event->ignore();
    // A further close while the question is open is ignored as well, without stacking a second
    // question.
    if (!asking_)
        ask_before_closing();
}

void EditorWindow::ask_before_closing()
{
    asking_ = true;
    // The window deletes itself on close and a save may end much later, so the answers hold it
    // weakly and do nothing once it is gone.
    QPointer<EditorWindow> window(this);
    const auto close = [window] {
        if (window)
            window->close_now();
    };
    dialogs::UnsavedAnswers answers;
    answers.save = [window, close] {
        // Called without a check, so a guard that sets `unsaved` must set `save_then` too.
        if (window)
            window->guard_.save_then(close);
    };
    answers.discard = close;
    auto& question = dialogs::ask_to_save_before_closing(*this, std::move(answers));
    // Reset however the question ends. After a cancel or a failed save, the next close therefore
    // asks again.
    connect(&question, &QDialog::finished, this, [this] { asking_ = false; });
}

void EditorWindow::close_now()
{
    // Must be set before close(), which comes back into closeEvent: after a discard the edits
    // still count as unsaved, and the question would return endlessly.
    closing_ = true;
    close();
}

EditorWindow& open_editor_window(store::Store& store, const std::string& path,
                                 const std::function<EditorWindow*()>& make)
{
    // The cast gives null both for no window and for one of another type, and either way a new one
    // is built.
    if (auto* open = qobject_cast<EditorWindow*>(store.editor_window(path))) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return *open;
    }
    auto* window = make();
    store.register_editor_window(path, window);
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace corvel::editor
