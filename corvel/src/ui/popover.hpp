#pragma once

#include <QFrame>

class QAbstractButton;

namespace corvel::ui {

// A floating panel under its trigger button: a click on the trigger opens it, a click outside or Escape closes
// it, and the trigger shows itself selected while it is open. The popover owns `content`.
class Popover final : public QFrame {
    Q_OBJECT

public:
    Popover(const QString& id, QAbstractButton& trigger, QWidget* content);

    void open();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QAbstractButton& trigger_;
    QWidget& content_;
};

} // namespace corvel::ui
