#pragma once

#include "main_view/file_or_backup.hpp"

#include <QColor>
#include <QWidget>

#include <functional>

class QMimeData;

namespace corvel::copy {

// A part of the copy panel that takes dragged rows: it lights up in its accent at alpha 0.12 while a payload it
// accepts is over it, and hands a copy of a dropped one on. Other payloads are refused without a word.
class DropZone final : public QWidget {
    Q_OBJECT

public:
    using Accepts = std::function<bool(const main_view::FileOrBackup& payload)>;

    DropZone(const QString& id, QColor accent, Accepts accepts, QWidget* parent = nullptr);

    bool highlighted() const { return highlighted_; }

signals:
    void dropped(const corvel::main_view::FileOrBackup& payload);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const main_view::FileOrBackup* accepted(const QMimeData* data) const;
    void set_highlighted(bool on);

    QColor accent_;
    Accepts accepts_;
    bool highlighted_ = false;
};

} // namespace corvel::copy
