#pragma once

#include <corvel_core/settings/model.hpp>

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;

namespace corvel::ui {
class ElidedLabel;
class IconButton;
class ListRow;
} // namespace corvel::ui

namespace corvel::backups {

class BackupNameLine;

// The widths of the backups list's columns, shared by its header and its rows.
inline constexpr float BACKUP_CHECK_WIDTH = 32.0f;
inline constexpr float BACKUP_KIND_WIDTH = 36.0f;
inline constexpr float BACKUP_TIME_WIDTH = 112.0f;
inline constexpr float BACKUP_MENU_WIDTH = 40.0f;
inline constexpr int BACKUP_ROW_HEIGHT = 44;

// One row of the backups list: tick, kind icon, name, owner and the owner file's server and profile (one id has a
// file in every profile), age, menu button. The virtualised list shows a
// row for one backup after another as it scrolls; show() makes it the row of `backup`.
class BackupRow final : public QWidget {
    Q_OBJECT

public:
    explicit BackupRow(QWidget* parent = nullptr);

    // Makes this the row of `backup` (a copy is kept), ticked when selected, tinted as the source or as ticked.
    // `place` is "Tranquility / Default", empty when the scan has no profile folder for it.
    void show_backup(const corvel_core::BackupEntry& backup, bool selected, bool is_source, const QString& place);

    const corvel_core::BackupEntry& backup() const { return backup_; }
    // The "{}:menu" button; the row menu's items are built when it is pressed.
    ui::IconButton& menu_button() const { return *menu_; }

signals:
    // The user ticked or unticked the row's box.
    void tick_changed(const std::string& backup_path, bool checked);

private:
    void show_kind(corvel_core::SettingsKind kind);

    corvel_core::BackupEntry backup_;
    ui::ListRow* row_;
    QCheckBox* tick_;
    QWidget* kind_cell_;
    QLabel* kind_icon_ = nullptr;
    std::optional<corvel_core::SettingsKind> shown_kind_;
    ui::ElidedLabel* name_;
    ui::ElidedLabel* owner_;
    ui::ElidedLabel* place_;
    BackupNameLine* names_;
    QLabel* age_;
    ui::IconButton* menu_;
};

} // namespace corvel::backups
