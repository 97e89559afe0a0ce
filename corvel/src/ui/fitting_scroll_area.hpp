#pragma once

#include <QScrollArea>

namespace corvel::ui {

#include <optional>

// A vertical scroll area that asks for its content's whole height at its own width, up to its maximum height, and
// gives that room up down to `least_height` when its window has less: the list or long text of a dialog, which
// shrinks to keep the dialog on the screen. It follows its content's changes by itself. Frameless, with no horizontal
// scroll bar and no background of its own.
class FittingScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit FittingScrollArea(int least_height, QWidget* parent = nullptr);

    // Shows `content` in the area (the area owns it; the one before is the caller's to take first).
    void set_content(QWidget* content);
    // Asks for `height` whatever the content holds, for a wizard whose pages keep one height; none asks for the
    // content's height again.
    void ask_for_height(std::optional<int> height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int least_height_;
    std::optional<int> asked_height_;
};

} // namespace corvel::ui
