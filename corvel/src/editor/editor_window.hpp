#pragma once

#include "ui/frameless_window.hpp"

#include <QSize>

#include <functional>
#include <string>
#include <string_view>

class QCloseEvent;
class QLabel;

namespace corvel::store {
class Store;
}

namespace corvel::editor {

// An editor's top-level window: frameless, `size` centred on ui::screen_area and never smaller than `minimum`, both cut
// down to the area so that the whole window, its title bar and its Save button included, fits on the screen;
// deleted when closed. Its title bar shows the icon and the title centred on the window, and the theme button.
class EditorWindow final : public ui::FramelessWindow {
    Q_OBJECT

public:
    EditorWindow(QSize size, QSize minimum, std::string_view icon_path);

    // The window's title, shown by the system and in the title bar (as plain text: it holds a file's name).
    void set_title(const QString& title);

    // What closing the window asks about: whether the editor holds unsaved edits, and how to save them, calling
    // the given step once they are written (never when the save fails).
    struct CloseGuard {
        std::function<bool()> unsaved;
        std::function<void(std::function<void()>)> save_then;
    };
    // While the editor holds unsaved edits, closing the window asks first: save (and close once written), discard
    // (close), or cancel (stay). Quitting the application asks nothing: it ends without closing the window.
    void set_close_guard(CloseGuard guard);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ask_before_closing();
    void close_now();

    QLabel* title_;
    CloseGuard guard_;
    bool closing_ = false;
    bool asking_ = false;
};

// Brings the editor window `store` holds for `path` to the front; when there is none or it was closed, builds one
// with `make`, registers it for the path (replacing the closed one) and shows it. Returns the window shown.
EditorWindow& open_editor_window(store::Store& store, const std::string& path,
                                 const std::function<EditorWindow*()>& make);

} // namespace corvel::editor
