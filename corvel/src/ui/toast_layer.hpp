#pragma once

#include <QWidget>

class QFrame;

namespace corvel::ui {

enum class ToastKind { Plain, Success, Error };

// A window's notification area: toasts stack at its top right, newest last, each hiding itself after a while.
class ToastLayer final : public QWidget {
    Q_OBJECT

public:
    // The layer of `window`'s top-level window, created on first use.
    static ToastLayer& of(QWidget& window);

    // Shows one toast; the texts are copied.
    void push(ToastKind kind, const QString& title, const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastLayer(QWidget& window);
    void place();
};

} // namespace corvel::ui
