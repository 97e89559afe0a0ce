#pragma once

#include <QFont>
#include <QLabel>

namespace corvel::ui {

// One line of plain text (never rich text, so outside text shows as written) cut at its end with "…" when the
// label is narrower than the text. text() stays the whole text; it may shrink to no width at all.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shown_text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString one_line() const;
    int line_height() const;

    mutable QString measured_text_;
    mutable QFont measured_font_;
    mutable int measured_height_ = 0;
};

} // namespace corvel::ui
