#pragma once

#include "main_view/main_view_state.hpp"

#include <QWidget>

#include <string>
#include <unordered_map>

class QScrollArea;
class QVBoxLayout;
class QLabel;

namespace corvel::store {
class Store;
}
namespace corvel::ui {
class TextButton;
}

namespace corvel::copy {

class CopyGroupList;
class CopyPanelRow;
class DropZone;
class PanelHeader;

// The right pane, 300 px wide: the source (a drop zone for any row), the targets (a drop zone for files of the
// source's kind), "What to copy" while there is a source, and "Copy Settings". It changes nothing itself: every
// click and drop is a signal.
class CopyPanel final : public QWidget {
    Q_OBJECT

public:
    explicit CopyPanel(QWidget* parent = nullptr);

    // Brings the panel in line with the view's source, targets, ticks and copying flag, and the Store's portraits.
    void sync(const main_view::MainViewState& view, const store::Store& store);

    DropZone& source_zone() const { return *source_zone_; }
    DropZone& targets_zone() const { return *targets_zone_; }

signals:
    void source_dropped(const corvel::main_view::FileOrBackup& payload);
    void target_dropped(const corvel::main_view::FileOrBackup& payload);
    void clear_source_clicked();
    void clear_targets_clicked();
    void remove_target_clicked(const std::string& path);
    void copy_group_toggled(const std::string& group_id, bool ticked);
    // "Copy Settings" was pressed (it is enabled only with a source, targets and no copy running).
    void copy_clicked();

private:
    void sync_source(const main_view::MainViewState& view, const store::Store& store);
    void sync_targets(const main_view::MainViewState& view, const store::Store& store);

    const main_view::MainViewState* view_ = nullptr;
    DropZone* source_zone_;
    PanelHeader* source_header_;
    QVBoxLayout* source_body_;
    QWidget* source_hint_ = nullptr;
    CopyPanelRow* source_row_ = nullptr;
    DropZone* targets_zone_;
    PanelHeader* targets_header_;
    QScrollArea* targets_scroll_;
    QVBoxLayout* targets_column_;
    QWidget* targets_hint_ = nullptr;
    std::unordered_map<std::string, CopyPanelRow*> target_rows_;
    QWidget* options_;
    PanelHeader* options_header_;
    CopyGroupList* groups_;
    QLabel* selective_hint_;
    ui::TextButton* copy_;
};

} // namespace corvel::copy
