#pragma once

#include <QWidget>

class QLabel;

namespace corvel::share {

// The share dialogs' status line "share-status": "Loading..." in the muted colour while a pack is loaded or
// compared, the alert icon and the failure's text in the danger colour after a failure, hidden otherwise. The
// failure text is shown as it comes (library texts are English), as plain text.
class StatusLine final : public QWidget {
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    void show_busy();
    void show_failure(const QString& text);
    void show_nothing();

    // The text shown now; empty while hidden.
    QString text() const;

private:
    void sync_icon();

    QLabel* icon_;
    QLabel* text_;
};

} // namespace corvel::share
