#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::main_window {

class BackupList;
class MainView;
class SortHeader;

// The Backups tab: a header with the select-all box, the Name and Date sort headers, the selected count and
// "Delete selected", over the list of every backup.
class BackupsFrame final : public QWidget {
    Q_OBJECT

public:
    explicit BackupsFrame(MainView& view, QWidget* parent = nullptr);

    void sync();

    BackupList& list() const { return *list_; }
    // "delete-selected-backups"; shown while a backup is ticked.
    ui::TextButton& delete_selected_button() const { return *delete_selected_; }

private:
    MainView& view_;
    QCheckBox* select_all_;
    QLabel* name_caption_;
    QLabel* count_;
    SortHeader* name_header_;
    QLabel* date_caption_;
    SortHeader* date_header_;
    QWidget* selection_;
    QLabel* selected_count_;
    ui::TextButton* delete_selected_;
    BackupList* list_;
};

} // namespace corvel::main_window
