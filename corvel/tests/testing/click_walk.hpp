#pragma once

// A walk over every control a click acts on, found in the widget tree of a window, a dialog, a popover or an
// editor, each clicked with the mouse (a menu's items too, each from its opener): afterwards the keyboard focus is on
// the control clicked, or in its window's content, where a Space and then an Enter change no file, no setting and no
// document and open nothing. A new control is walked without anyone naming it in a test.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/url_recorder.hpp"
#include "editor/document_state.hpp"
#include "editor/editor_window.hpp"

#include <corvel_core/support/file_io.hpp>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvel::testing {

// A control by the names of what holds it, the digits of ids left out: the same button of every row, or of a row
// built again, is one control, walked once.
inline std::string key_of(const QWidget& control)
{
    QStringList names;
    for (const auto* at = &control; at != nullptr; at = at->isWindow() ? nullptr : at->parentWidget())
        if (!at->objectName().isEmpty())
            names.prepend(at->objectName());
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    auto key = QString::fromLatin1(control.metaObject()->className()) + QLatin1Char(':') + names.join(QLatin1Char('/'));
    return key.replace(digits, QStringLiteral("#")).toStdString();
}

// What a click acts on: a button of any kind (chips, switches, headers, links) or a control that takes the focus
// (rows, fields), not the scrolling areas that hold them.
inline bool acts_on_click(const QWidget& widget)
{
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           (widget.focusPolicy() != Qt::NoFocus && !widget.isWindow() &&
            qobject_cast<const QAbstractScrollArea*>(&widget) == nullptr && !widget.inherits("QScrollBar"));
}

// A control of the window's own frame that ends or hides the window: clicking it ends the walk of that window.
inline bool ends_window(const QWidget& widget)
{
    const auto name = widget.objectName();
    return name == QStringLiteral("window-close") || name == QStringLiteral("window-minimize") ||
           name == QStringLiteral("window-maximize");
}

// Scrolls every area holding `widget` so that it is in view. Result: where to click it, or none when it stays out.
inline std::optional<QPoint> bring_into_view(QWidget& widget)
{
    for (auto* at = widget.parentWidget(); at != nullptr && !at->isWindow(); at = at->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(at))
            area->ensureWidgetVisible(&widget, 0, 0);
    const auto shown = widget.visibleRegion().boundingRect();
    if (shown.isEmpty())
        return std::nullopt;
    return shown.center();
}

// The names part of a key, without the class.
inline std::string path_of(const std::string& key)
{
    return key.substr(key.find(':') + 1);
}

inline bool is_field(const QWidget& widget)
{
    return qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
}

// A control Tab reaches and a click does not focus (a section's header, a switch): never where a click leaves the
// focus but on itself. A list is content, whatever takes its focus.
inline bool keyboard_only(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) != 0 && (widget.focusPolicy() & Qt::ClickFocus) == 0 &&
           qobject_cast<const QAbstractScrollArea*>(&widget) == nullptr;
}

inline std::string name_of(const QWidget* widget)
{
    return widget == nullptr ? std::string("nothing") : key_of(*widget);
}

// Every file under the folders the program writes to (the settings root, the home an export goes to, its own
// settings), with its bytes.
inline std::map<std::filesystem::path, std::string> files_under(const std::vector<std::filesystem::path>& folders)
{
    std::map<std::filesystem::path, std::string> files;
    for (const auto& folder : folders) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator at(folder, error), end; !error && at != end;
             at.increment(error))
            if (at->is_regular_file(error))
                files[at->path()] = corvel_core::read_file(at->path()).value_or(std::string());
    }
    return files;
}

// The windows shown now, tooltips left out: one may come up under the pointer at any time.
inline std::set<const QWidget*> shown_windows()
{
    std::set<const QWidget*> shown;
    for (const auto* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() != Qt::ToolTip)
            shown.insert(top);
    return shown;
}

// How deep the dialogs a click opens are walked: those of the window, and what these open.
inline constexpr int walked_depth = 2;

// Walks the controls of windows on one main window on its settings root; each place it finds amiss fails the test.
class ClickWalk {
public:
    explicit ClickWalk(MainWindowOnTree& fixture) : fixture_(fixture) {}

    // Clicks every control of `window` once (a dialog or popover it closes is opened again by `reopen`, while it
    // opens one); those of the dialogs and popovers its clicks open, and of the confirmations these open (confirmed
    // too: a deletion's confirmation is the way on), those opened deeper answered with Esc. `below` and `opener`
    // are where the focus goes once `window` is closed.
    void walk(QWidget& window, int depth, const std::function<QWidget*()>& reopen = {}, QWidget* below = nullptr,
              const std::string& opener = {})
    {
        std::set<std::string> done;
        std::set<std::string> fresh;
        QPointer<QWidget> open(&window);
        for (int reopened = 0; reopened < 30;) {
            if (!open || !open->isVisible()) {
                if (!reopen)
                    return;
                open = reopen();
                ++reopened;
                if (!open)
                    return;
            }
            auto* control = next_control(*open, done, fresh);
            if (control == nullptr)
                break;
            const auto usable_before = usable_keys(*open);
            click(*open, *control, depth, below, opener);
            // The controls the click enabled or showed are the state it led to (a selection's Delete selected):
            // clicked next, before a later click (a row's own Delete) can take that state away.
            fresh.clear();
            if (open && open->isVisible())
                for (const auto& key : usable_keys(*open))
                    if (!usable_before.contains(key))
                        fresh.insert(key);
        }
        if (below != nullptr) {
            close_all_above(below);
            check_focus(below, opener);
        }
    }

    // The controls of these names are left to a walk of their own: the settings button (its panel's reset empties
    // the main window), a tab that would hide the page walked.
    void leave_out(std::set<QString> names) { left_out_ = std::move(names); }
    int clicks() const { return clicks_; }

private:
    bool walked(const QWidget& window, const QWidget& widget) const
    {
        return widget.window() == &window && widget.isVisible() && widget.isEnabled() && acts_on_click(widget) &&
               !ends_window(widget) && !left_out_.contains(widget.objectName());
    }

    std::set<std::string> usable_keys(QWidget& window) const
    {
        std::set<std::string> keys;
        for (const auto* widget : window.findChildren<QWidget*>())
            if (walked(window, *widget))
                keys.insert(key_of(*widget));
        return keys;
    }

    // The first control of `window` not clicked yet, one of `fresh` before the others.
    QWidget* next_control(QWidget& window, std::set<std::string>& done, const std::set<std::string>& fresh) const
    {
        const auto widgets = window.findChildren<QWidget*>();
        for (const bool fresh_only : {true, false})
            for (auto* widget : widgets) {
                if (!walked(window, *widget))
                    continue;
                const auto key = key_of(*widget);
                if ((!fresh_only || fresh.contains(key)) && done.insert(key).second)
                    return widget;
            }
        return nullptr;
    }

    void click(QWidget& window, QWidget& control, int depth, QWidget* below, const std::string& opener)
    {
        const auto key = key_of(control);
        // A job still running (the scan after a deletion) rebuilds the rows when it ends: never between the press and
        // the release of a click on one of them.
        const QPointer<QWidget> target(&control);
        fixture_.finish_jobs();
        if (!target || !target->isVisible() || !target->isEnabled())
            return;
        const auto at = bring_into_view(control);
        if (!at)
            return;
        ++clicks_;
        const auto before = shown_windows();
        const QPointer<QWidget> open(&window);
        fields_before_ = shown_fields();
        QTest::mouseClick(&control, Qt::LeftButton, {}, *at);
        run_queued_work();
        const auto reopen = [open, key]() -> QWidget* {
            auto* again = open ? find_by_key(*open, key) : nullptr;
            if (again == nullptr || !bring_into_view(*again))
                return nullptr;
            QTest::mouseClick(again, Qt::LeftButton, {}, *bring_into_view(*again));
            run_queued_work();
            return opened_over(open.data());
        };
        // The click may have closed its dialog: what it opened is then over the window below.
        auto* base = open ? open.data() : below;
        if (base == nullptr)
            return;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            walk_menu(*menu, *base, key, depth, reopen);
        else
            answer(*base, key, depth, before, reopen);
        if (open && open->isVisible())
            check_focus(open, key);
        else if (below != nullptr)
            check_focus(below, opener);
    }

    // Clicks every item of `menu` (and of its submenus), each from the menu opened again by its opener.
    void walk_menu(QMenu& menu, QWidget& window, const std::string& opener, int depth,
                   const std::function<QWidget*()>& reopen_menu)
    {
        const QPointer<QWidget> open(&window);
        std::vector<std::vector<int>> paths;
        collect_items(menu, {}, paths);
        menu.close();
        run_queued_work();
        for (const auto& path : paths) {
            if (!open || !open->isVisible())
                return;
            auto* shown = qobject_cast<QMenu*>(reopen_menu());
            if (shown == nullptr)
                return;
            ++clicks_;
            const auto before = shown_windows();
            fields_before_ = shown_fields();
            QMenu* at = shown;
            for (std::size_t step = 0; step + 1 < path.size(); ++step) {
                auto* item = at->actions().at(path[step]);
                QTest::mouseClick(at, Qt::LeftButton, {}, at->actionGeometry(item).center());
                run_queued_work();
                at = item->menu();
            }
            auto* item = at->actions().at(path.back());
            QTest::mouseClick(at, Qt::LeftButton, {}, at->actionGeometry(item).center());
            run_queued_work();
            // A dialog of an item of the menu itself is opened again by the item; one of a submenu's is not.
            const auto reopen = [reopen_menu, index = path.front()]() -> QWidget* {
                auto* again = qobject_cast<QMenu*>(reopen_menu());
                auto* item = again != nullptr ? again->actions().value(index) : nullptr;
                if (item == nullptr)
                    return nullptr;
                QTest::mouseClick(again, Qt::LeftButton, {}, again->actionGeometry(item).center());
                run_queued_work();
                return opened_over(nullptr);
            };
            answer(*open, opener, depth, before, path.size() == 1 ? std::function<QWidget*()>(reopen) : nullptr);
            while (auto* popup = QApplication::activePopupWidget())
                popup->close();
            if (open && open->isVisible())
                check_focus(open, opener);
        }
    }

    static void collect_items(QMenu& menu, const std::vector<int>& path, std::vector<std::vector<int>>& paths)
    {
        const auto actions = menu.actions();
        for (int index = 0; index < actions.size(); ++index) {
            auto* action = actions[index];
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            auto item = path;
            item.push_back(index);
            if (action->menu() != nullptr) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                run_queued_work();
                collect_items(*action->menu(), item, paths);
            }
            else {
                paths.push_back(item);
            }
        }
    }

    // Answers what a click opened: a dialog or popover is walked at depth 0 and then closed, or closed at once; a
    // file prompt is cancelled; an editor window is closed (the editors are walked on their own).
    void answer(QWidget& window, const std::string& opener, int depth, const std::set<const QWidget*>& before,
                const std::function<QWidget*()>& reopen)
    {
        const QPointer<QWidget> below(&window);
        for (int round = 0; round < 10; ++round) {
            auto* over = opened_over(below.data());
            if (over == nullptr)
                break;
            if (depth < walked_depth && !over->inherits("QFileDialog") && below) {
                walk(*over, depth + 1, reopen, below.data(), opener);
                continue;
            }
            close_one(*over);
        }
        for (auto* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top) && qobject_cast<editor::EditorWindow*>(top) != nullptr)
                delete top;
        run_queued_work();
    }

    // The dialog or popover open over `window` now, if any.
    static QWidget* opened_over(const QWidget* window)
    {
        if (auto* popup = QApplication::activePopupWidget(); popup != nullptr && popup != window)
            return popup;
        auto* modal = QApplication::activeModalWidget();
        return modal != window ? modal : nullptr;
    }

    static void close_one(QWidget& over)
    {
        const QPointer<QWidget> open(&over);
        QTest::keyClick(&over, Qt::Key_Escape);
        run_queued_work();
        // Esc asked first (work not saved): the question is answered with Cancel, and the dialog closed unsaved.
        if (auto* question = QApplication::activeModalWidget(); question != nullptr && question != open.data()) {
            QTest::keyClick(question, Qt::Key_Escape);
            run_queued_work();
        }
        if (open && open->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(open.data()))
                dialog->done(QDialog::Rejected);
            else
                open->close();
            run_queued_work();
        }
    }

    static void close_all_above(const QWidget* window)
    {
        for (int round = 0; round < 10; ++round) {
            auto* over = opened_over(window);
            if (over == nullptr)
                return;
            close_one(*over);
        }
    }

    static QWidget* find_by_key(QWidget& window, const std::string& key)
    {
        for (auto* widget : window.findChildren<QWidget*>())
            if (widget->window() == &window && widget->isVisible() && widget->isEnabled() && key_of(*widget) == key)
                return widget;
        return nullptr;
    }

    // The focus of `window` once the click is done: on the control clicked (`clicked`), or in the window where a
    // Space and an Enter change and open nothing.
    void check_focus(QWidget* checked, const std::string& clicked)
    {
        // A dialog closed by the click is deleted once control is back in the event loop.
        const QPointer<QWidget> kept(checked);
        run_queued_work();
        if (!kept || !kept->isVisible() || opened_over(kept) != nullptr)
            return;
        auto* window = kept.data();
        if (window->windowType() != Qt::Popup) {
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(window);
            run_queued_work();
            if (!kept)
                return;
        }
        // A popup takes the keys whatever holds the focus: to its own focus widget, else to itself.
        auto* focused = window->windowType() != Qt::Popup  ? QApplication::focusWidget()
                        : window->focusWidget() != nullptr ? window->focusWidget()
                                                           : window;
        const auto where = key_of(*window) + ", after " + clicked + ": the focus is on " + name_of(focused);
        if (focused != nullptr && focused->isVisible() && focused->isEnabled() && key_of(*focused) == clicked)
            return;
        // A field's own button (its clear button) leaves the focus in the field.
        if (focused != nullptr && is_field(*focused) && path_of(key_of(*focused)) == path_of(clicked))
            return;
        if (focused == nullptr || focused->window() != window) {
            ADD_FAILURE() << where << ", not in the window";
            return;
        }
        // A field the click brought up (an alias being edited) is where the player goes on typing.
        if (is_field(*focused) && !fields_before_.contains(focused))
            return;
        if ((qobject_cast<QAbstractButton*>(focused) != nullptr && focused->isEnabled()) || is_field(*focused) ||
            keyboard_only(*focused))
            ADD_FAILURE() << where << ", another control";
        // What the click itself started is done first.
        fixture_.finish_jobs();
        const auto before = files_under(folders());
        const auto windows = shown_windows();
        const auto urls = browser_.opened().size();
        int document_changes = 0;
        std::vector<QMetaObject::Connection> watched;
        for (const auto* top : QApplication::topLevelWidgets())
            for (auto* document : top->findChildren<editor::DocumentState*>())
                watched.push_back(QObject::connect(document, &editor::DocumentState::changed,
                                                   [&document_changes] { ++document_changes; }));
        const QPointer<QWidget> at(focused);
        const QPointer<QWidget> shown(window);
        QTest::keyClick(focused, Qt::Key_Space);
        run_queued_work();
        if (at)
            QTest::keyClick(at, Qt::Key_Return);
        fixture_.finish_jobs();
        std::string acted;
        if (!shown || opened_over(window) != nullptr || shown_windows() != windows)
            acted += " opened a window;";
        if (browser_.opened().size() != urls)
            acted += " opened an address;";
        if (document_changes != 0)
            acted += " changed a document;";
        if (files_under(folders()) != before)
            acted += " changed a file;";
        for (const auto& connection : watched)
            QObject::disconnect(connection);
        if (!acted.empty())
            ADD_FAILURE() << where << ", where Space and Enter" << acted;
        if (shown)
            close_all_above(window);
    }

    std::vector<std::filesystem::path> folders() const
    {
        return {fixture_.environment.home(), fixture_.tree.root(), corvel_core::app_data_dir()};
    }

    static std::set<const QWidget*> shown_fields()
    {
        std::set<const QWidget*> fields;
        for (const auto* top : QApplication::topLevelWidgets())
            for (const auto* widget : top->findChildren<QWidget*>())
                if (widget->isVisible() && is_field(*widget))
                    fields.insert(widget);
        return fields;
    }

    MainWindowOnTree& fixture_;
    testing::UrlRecorder browser_;
    int clicks_ = 0;
    std::set<QString> left_out_ = {QStringLiteral("settings")};
    // The fields shown before the last click.
    std::set<const QWidget*> fields_before_;
};

inline void expect_walked(const ClickWalk& walk)
{
    EXPECT_GT(walk.clicks(), 0);
}

inline void activate(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Walks the main window on its settings root with the page of the tab `tab` shown, the other tab left out, in the
// states its clicks lead to (a source and targets chosen, a filter on, backups selected).
inline void walk_main_window(const char* tab, const char* other_tab)
{
    const KeptAppState kept;
    MainWindowOnTree fixture;
    activate(fixture.window());
    auto* shown = fixture.window().findChild<QAbstractButton*>(QString::fromLatin1(tab));
    ASSERT_NE(shown, nullptr);
    shown->click();
    run_queued_work();
    ClickWalk walk(fixture);
    walk.leave_out({QStringLiteral("settings"), QString::fromLatin1(other_tab)});
    walk.walk(fixture.window(), 0);
    expect_walked(walk);
}

} // namespace corvel::testing
