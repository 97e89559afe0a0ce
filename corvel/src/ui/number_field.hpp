#pragma once

#include <QLineEdit>

namespace corvel::ui {

// A one-line field for a number. Without the focus, a value wider than the field is drawn cut at its end with "…",
// so that a cut value never passes for a shorter one ("-99.9" for -99.999); with the focus it scrolls as any field.
class NumberField final : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberField(const QString& text = {}, QWidget* parent = nullptr);

    // The text as drawn now.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the field draws its text.
    QRect text_area() const;
};

} // namespace corvel::ui
