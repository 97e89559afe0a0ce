#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace corvel::testing {

// Notes what a window shows in its first frame: at the first paint of a widget of a window `watched` picks, calls
// `note` with that window, once. Watches from its construction to its end.
class FirstFrame final : public QObject {
public:
    FirstFrame(std::function<bool(const QWidget& window)> watched, std::function<void(QWidget& window)> note)
        : watched_(std::move(watched)), note_(std::move(note))
    {
        qApp->installEventFilter(this);
    }
    ~FirstFrame() override { qApp->removeEventFilter(this); }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(object) : nullptr;
        if (!painted_ && widget != nullptr && watched_(*widget->window())) {
            painted_ = true;
            note_(*widget->window());
        }
        return false;
    }

private:
    std::function<bool(const QWidget&)> watched_;
    std::function<void(QWidget&)> note_;
    bool painted_ = false;
};

} // namespace corvel::testing
