#pragma once

#include <QFont>
#include <QLabel>

namespace corvel::ui {

// One line of plain text (never rich text, so outside text shows as written) cut with "…" when the label is
// narrower than the text: at its end, or for a path at folders of its middle. text() stays the whole text; it may
// shrink to no width at all.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    enum class Elision {
        End,
        // Folders leave the middle first, so that the path's start and its file name show; a file name too wide
        // even alone loses its own middle, keeping its start and its kind's ending.
        Path,
    };

    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void set_elision(Elision elision);

    // The text as drawn at the current width.
    QString shown_text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString one_line() const;
    int line_height() const;

    Elision elision_ = Elision::End;
    mutable QString measured_text_;
    mutable QFont measured_font_;
    mutable int measured_height_ = 0;
};

} // namespace corvel::ui
