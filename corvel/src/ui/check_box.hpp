#pragma once

#include <QCheckBox>

namespace corvel::ui {

// The kit's checkbox: a 16 px rounded box, outlined in the theme's muted foreground so it shows in both themes,
// filled with the primary colour and a check when ticked, faded while disabled, with room around it for the focus
// ring. A text (setText; "&&" shows one '&') follows the box at the same place ticked or not. The whole widget
// takes the click.
class CheckBox final : public QCheckBox {
    Q_OBJECT

public:
    explicit CheckBox(const QString& object_name = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    // Where a label's text begins.
    static int label_left();
};

} // namespace corvel::ui
