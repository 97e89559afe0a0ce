#pragma once

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/layout_files.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "editor/editor_face.hpp"
#include "layout_editor/layout_canvas.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "layout_editor/window_inspector.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/scan.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace corvel::testing {

// A settings tree holding one character file with a window layout, a Store scanning it for real (fetching no
// names), published as the global Store, and the layout editor opened on the file.
class LayoutEditorFixture {
public:
    static constexpr const char* CHARACTER_ID = "90000001";

    explicit LayoutEditorFixture(const corvel_core::Json& settings = layout_settings(sample_windows()),
                                 bool auto_backup = true)
    {
        (void)qt_application();
        path_ = tree_.add_file("tq", "Default", corvel_core::SettingsKind::Char, CHARACTER_ID, settings);
        corvel_core::Config config;
        config.custom_eve_path = tree_.root().string();
        config.auto_backup = auto_backup;
        store_ = std::make_unique<store::Store>(
            tree_.data_dir(), config,
            store::StoreJobs{
                [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); },
                [](const std::vector<std::int64_t>&) { return std::map<std::int64_t, corvel_core::CharacterInfo>{}; }});
        store::set_global_store(*store_);
        wait_until_scanned();
    }

    ~LayoutEditorFixture()
    {
        tasks::wait_for_write_jobs();
        for (auto* window : QApplication::topLevelWidgets())
            delete window;
    }

    const corvel_core::testing::SettingsTree& tree() const { return tree_; }
    const std::filesystem::path& path() const { return path_; }
    store::Store& store() const { return *store_; }

    // Opens (or brings forward) the editor of the file and waits until its read ended and its panes are built.
    layout_editor::LayoutEditor& open(const std::string& name = CHARACTER_ID)
    {
        layout_editor::open_layout_editor(*store_, path_.string(), name);
        auto* window = store_->editor_window(path_.string());
        auto* editor = window->findChild<layout_editor::LayoutEditor*>();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return editor->document().load_state().kind != dialogs::LoadState::Kind::Loading && editor->face().built();
        })) << "visible "
            << window->isVisible() << " editor window " << (editor->window() == window);
        return *editor;
    }

    QWidget& window() const { return *store_->editor_window(path_.string()); }

    void wait_until_scanned() const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store_->loading(); }));
    }

private:
    // For the tests that apply a theme.
    KeptAppState kept_state_;
    corvel_core::testing::SettingsTree tree_;
    std::filesystem::path path_;
    std::unique_ptr<store::Store> store_;
};

// The centre of a drawn window on the canvas; fails the test when it is not drawn.
inline QPoint window_centre(const layout_editor::LayoutEditor& editor, const std::string& id)
{
    const auto rect = editor.canvas().window_rect(id);
    EXPECT_TRUE(rect) << id;
    return rect ? rect->center().toPoint() : QPoint();
}

// A press at `from`, moves to `to` in a few steps and a release there, on the canvas.
inline void drag_on_canvas(layout_editor::LayoutEditor& editor, QPoint from, QPoint to)
{
    auto& canvas = editor.canvas();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&canvas, from + (to - from) * step / 4);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
}

// The entry of window `name` ("bytes:" + name); fails the test when there is none.
inline const corvel_core::WindowEntry& entry_of(const layout_editor::LayoutEditor& editor, const std::string& name)
{
    static const corvel_core::WindowEntry none;
    for (const auto& entry : editor.document().entries())
        if (entry.id == "bytes:" + name)
            return entry;
    ADD_FAILURE() << name;
    return none;
}

// The toasts shown in a window, as "title / message", oldest first.
inline std::vector<QString> toasts_of(const QWidget& window)
{
    std::vector<QString> toasts;
    for (const auto& toast : shown_toasts(window))
        toasts.push_back(toast.line());
    return toasts;
}

// Clicks the button or chip named `name` inside `parent`.
template <class Button> void click(const QWidget& parent, const QString& name)
{
    auto* button = parent.findChild<Button*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace corvel::testing
