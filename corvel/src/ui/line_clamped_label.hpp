#pragma once

#include <QLabel>

namespace corvel::ui {

// A word-wrapped label of plain text that shows at most a few whole lines of it, the last ending in "…" where the
// text goes on (the whole text is then its tooltip). Its height for a width is that of the lines it shows as they
// are laid out, in the fonts that draw them, so no line is ever cut through its glyphs.
class LineClampedLabel final : public QLabel {
    Q_OBJECT

public:
    LineClampedLabel(const QString& text, int most_lines, QWidget* parent = nullptr);

    // The whole text; text() is what is shown at the current width.
    const QString& full_text() const { return full_text_; }

    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows the lines that fit the current width.
    void fit();

    QString full_text_;
    int most_lines_;
};

} // namespace corvel::ui
