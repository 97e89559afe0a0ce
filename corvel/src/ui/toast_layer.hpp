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

    // Shows a toast that stays until remove(), for a job that tells how far it has come; the texts are copied.
    QFrame& add_lasting(const QString& title, const QString& message);
    // Gives a lasting toast a new message, its height following.
    void set_message(QFrame& toast, const QString& message);
    void remove(QFrame& toast);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastLayer(QWidget& window);
    QFrame& add(ToastKind kind, const QString& title, const QString& message);
    void place();
};

} // namespace corvel::ui
