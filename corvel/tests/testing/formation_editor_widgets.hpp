#pragma once

// Finding and working the formation editor's widgets by element id, and reading what Save wrote, for the
// editor's tests.

#include "corvel/tests/testing/eventually.hpp"
#include "formation_editor/formation.hpp"

#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/document.hpp>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvel::testing {

// The widget named `name` in the window of `parent`; throws when there is none.
template <class T = QWidget> T& child(const QWidget& parent, const char* name)
{
    auto* found = parent.window()->findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr)
        throw std::runtime_error(std::string("no element ") + name);
    return *found;
}

inline void click(const QWidget& parent, const char* name)
{
    QTest::mouseClick(&child(parent, name), Qt::LeftButton);
}

// Opens the menu of the button `button` and returns it.
inline QMenu& open_menu(const QWidget& editor, const char* button)
{
    click(editor, button);
    QMenu* menu = nullptr;
    [&] { ASSERT_EVENTUALLY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr); }();
    if (menu == nullptr)
        throw std::runtime_error("no menu opened");
    return *menu;
}

inline QAction& item(const QMenu& menu, const char* name)
{
    auto* action = menu.findChild<QAction*>(QString::fromUtf8(name));
    if (action == nullptr)
        throw std::runtime_error(std::string("no menu item ") + name);
    return *action;
}

// Opens the menu of `button`, picks its item `entry` and closes it.
inline void pick(const QWidget& editor, const char* button, const char* entry)
{
    auto& menu = open_menu(editor, button);
    item(menu, entry).trigger();
    menu.close();
}

// The inspector's name field.
inline QLineEdit& name_input(const QWidget& editor)
{
    return child<QLineEdit>(editor, "formation-name");
}

// The coordinate field of probe `row` (0 to 7) in column `column`, which edits the axis of AXIS_OPTIONS[column].
inline QLineEdit& probe_input(const QWidget& editor, std::size_t row, std::size_t column)
{
    const auto name = "probe-" + std::to_string(row) + "-" +
                      std::string(formation_editor::axis_letter(formation_editor::AXIS_OPTIONS[column].axis));
    return child<QLineEdit>(editor, name.c_str());
}

// A tool's field: "scale-factor", "rotate-degrees", "move-distance" or "pattern-spread".
inline QLineEdit& tool_field(const QWidget& editor, const char* name)
{
    return child<QLineEdit>(editor, name);
}

// Replaces the input's whole text by typing `text`.
inline void type_into(QLineEdit& input, const QString& text)
{
    input.setFocus();
    input.selectAll();
    QTest::keyClicks(&input, text);
}

// The formations of the settings file (or backup) at `path`, as the library reads them.
inline std::vector<corvel_core::StoredFormation> formations_on_disk(const std::filesystem::path& path)
{
    auto document = corvel_core::decode_settings_file(path);
    EXPECT_TRUE(document) << document.error();
    return document ? corvel_core::read_formations(document->root) : std::vector<corvel_core::StoredFormation>{};
}

// The files in the backups folder beside `account`.
inline std::vector<std::filesystem::path> backups_of(const std::filesystem::path& account)
{
    std::vector<std::filesystem::path> found;
    const auto folder = account.parent_path() / "backups";
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.push_back(entry.path());
    return found;
}

} // namespace corvel::testing
