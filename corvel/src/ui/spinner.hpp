#pragma once

#include <QWidget>

class QVariantAnimation;

namespace corvel::ui {

// The kit's loading indicator: the loader icon turning once every 0.8 s while shown.
class Spinner final : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* turn_;
    int size_;
};

} // namespace corvel::ui
