#pragma once

#include "formation_editor/drag_preview.hpp"

#include <QFrame>
#include <QPoint>
#include <QPointer>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace corvel::ui {
class ElidedLabel;
class IconButton;
class LazyColumn;
class ListRow;
} // namespace corvel::ui

namespace corvel::formation_editor {

class FormationEditor;

// The 232 px left pane: the header with the count and the add and share menus, and one row per formation. A click
// (or Space or Enter on a row Tab reached) selects a row; pressing a row and moving drags it (a pill follows the
// pointer, the row under it is tinted) and releasing over a row moves the dragged formation there.
class FormationListPanel final : public QFrame {
    Q_OBJECT

public:
    explicit FormationListPanel(FormationEditor& editor, QWidget* parent = nullptr);

    // Brings the count and the rows in line: rows are kept by position and only added or removed at the end, so
    // typing a name never rebuilds the list. A row is built only once it comes near the view.
    void sync();

    // The width the header asks for its whole title, count and buttons: the least the list narrows to.
    int header_width() const;

    // The row of `position`; null when there is none or it is not built yet.
    QFrame* row(std::size_t position) const;
    // The pill of the drag in progress; null when none.
    list::FormationDragPreview* drag_preview() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        ui::ListRow* frame = nullptr;
        ui::ElidedLabel* name = nullptr;
        QLabel* count = nullptr;
    };
    struct Press {
        std::size_t index = 0;
        QString name;
        QPoint offset; // in the row
        QPoint global;
    };

    Row make_row(std::size_t position);
    static Row parts_of(QWidget& frame);
    void sync_row(const Row& row, std::size_t position) const;
    std::optional<std::size_t> position_of(const QObject* frame) const;
    std::optional<std::size_t> row_at(QPoint global) const;
    void set_drop_target(std::optional<std::size_t> position);
    void end_drag();
    void open_menu(ui::IconButton& button, class QMenu* menu);

    FormationEditor& editor_;
    QWidget* header_;
    QLabel* count_;
    QScrollArea* scroll_;
    QVBoxLayout* rows_layout_;
    QLabel* empty_;
    ui::LazyColumn* rows_;
    std::optional<Press> press_;
    QPointer<list::FormationDragPreview> preview_;
    // The selected position and the list's size the view was last brought to.
    std::optional<std::pair<std::size_t, std::size_t>> shown_selection_;
    // The tint over the row under a dragged formation.
    QWidget* drop_highlight_;
};

} // namespace corvel::formation_editor
