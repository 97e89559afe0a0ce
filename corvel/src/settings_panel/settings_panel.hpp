#pragma once

#include "main_view/subscription.hpp"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace corvel::store {
class Store;
}

namespace corvel::ui {
class ChipStrip;
class ElidedLabel;
class IconButton;
class Switch;
class TextButton;
} // namespace corvel::ui

namespace corvel::main_view {
class MainView;
}

namespace corvel::settings_panel {

// The content of the title bar's settings popover: the EVE settings folder with Change and Reset, automatic
// backups, the language, archive export and import, the version and the update check. It follows the Store by
// itself and hands every request to the main view through a handle that never outlives it.
class SettingsPanel final : public QWidget {
    Q_OBJECT

public:
    SettingsPanel(store::Store& store, main_view::MainView* view, QWidget* parent = nullptr);

    store::Store& store() const { return store_; }
    // The main view, or null once it is gone.
    main_view::MainView* view() const { return view_; }

    // Brings every control and text in line with the Store and the current locale.
    void sync();

private:
    void on_auto_backup_toggled();
    void on_language_chosen(int index);

    store::Store& store_;
    QPointer<main_view::MainView> view_;
    QLabel* folder_title_;
    ui::ElidedLabel* folder_;
    ui::TextButton* change_folder_;
    ui::IconButton* reset_folder_;
    QLabel* backups_title_;
    QLabel* auto_backup_label_;
    ui::Switch* auto_backup_;
    QLabel* language_title_;
    ui::ChipStrip* language_;
    QLabel* archive_title_;
    ui::TextButton* export_;
    ui::TextButton* import_;
    ui::TextButton* check_updates_;
    main_view::Subscription store_observation_;
};

} // namespace corvel::settings_panel
