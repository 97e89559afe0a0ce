#pragma once

#include <QAbstractButton>

namespace corvel::ui {

enum class SwitchSize { Default, Small };

// An on/off switch that shows only the state its owner sets: a click or Space asks for the other state through
// requested() and leaves the drawing as it is until the owner calls setChecked, so a view that writes the state
// somewhere first shows what was stored, not what was clicked.
class Switch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(const QString& object_name, SwitchSize size = SwitchSize::Default, QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void requested(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    SwitchSize size_;
};

} // namespace corvel::ui
