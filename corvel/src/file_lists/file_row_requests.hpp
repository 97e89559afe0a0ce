#pragma once

#include <corvel_core/settings/model.hpp>

#include <QObject>

class QWidget;

namespace corvel::file_lists {

// What the file rows of a list ask for, declared once: every row of the list emits here, and whoever acts on the
// rows connects here once rather than to each row. Each request carries a copy of the row's file.
class FileRowRequests final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void source_clicked(const corvel_core::SettingsFile& file);
    void target_clicked(const corvel_core::SettingsFile& file);
    void menu_clicked(const corvel_core::SettingsFile& file, QWidget* anchor);
    void alias_edit_clicked(const corvel_core::SettingsFile& file);
    void alias_save_clicked();
    void alias_cancel_clicked();
    // A key pressed in the alias editor (Escape among them).
    void alias_key_pressed(int key);
};

} // namespace corvel::file_lists
