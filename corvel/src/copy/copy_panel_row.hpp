#pragma once

#include <corvel_core/settings/model.hpp>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;

namespace corvel::ui {
class ElidedLabel;
class IconButton;
} // namespace corvel::ui

namespace corvel::copy {

// What a copy panel row shows: the avatar (portrait or kind icon), the name cut with "…", a second line ("Backups"
// for a backup) with `place` beside it, which tells apart the files of one id, and the server badge of a file.
struct PanelRowContent {
    corvel_core::SettingsKind kind = corvel_core::SettingsKind::User;
    std::optional<QImage> portrait;
    QString label;
    bool backup = false;
    std::optional<corvel_core::GameServer> server;
    QString place;
};

// The source row or a target row of the copy panel: 44 px, tinted with its accent and marked by its 3 px bar.
// A target row has a remove button (`remove_id`) that shows only while the pointer is over the row.
class CopyPanelRow final : public QWidget {
    Q_OBJECT

public:
    CopyPanelRow(const QString& id, QColor accent, const QString& remove_id = {}, QWidget* parent = nullptr);

    QFrame& row() const { return *row_; }
    void sync(const PanelRowContent& content);

signals:
    void remove_clicked();

private:
    QFrame* row_;
    QHBoxLayout* avatar_layout_;
    QWidget* avatar_ = nullptr;
    ui::ElidedLabel* label_;
    QLabel* backup_line_;
    ui::ElidedLabel* place_line_;
    ui::IconButton* remove_ = nullptr;
    QHBoxLayout* badge_layout_;
    QWidget* badge_ = nullptr;
    std::optional<PanelRowContent> shown_;
};

} // namespace corvel::copy
