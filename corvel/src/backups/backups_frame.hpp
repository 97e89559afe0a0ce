#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::main_view {
class MainView;
class SortHeader;
} // namespace corvel::main_view

namespace corvel::backups {

class BackupList;

// The Backups tab: a header with the select-all box, the Name and Date sort headers, the selected count and
// "Delete selected", over the list of every backup.
class BackupsFrame final : public QWidget {
    Q_OBJECT

public:
    explicit BackupsFrame(main_view::MainView& view, QWidget* parent = nullptr);

    void sync();

    BackupList& list() const { return *list_; }
    // "delete-selected-backups"; shown while a backup is ticked.
    ui::TextButton& delete_selected_button() const { return *delete_selected_; }

private:
    main_view::MainView& view_;
    QCheckBox* select_all_;
    QLabel* name_caption_;
    QLabel* count_;
    main_view::SortHeader* name_header_;
    QLabel* date_caption_;
    main_view::SortHeader* date_header_;
    QWidget* selection_;
    QLabel* selected_count_;
    ui::TextButton* delete_selected_;
    BackupList* list_;
};

} // namespace corvel::backups
