#pragma once

#include <QColor>
#include <QString>

#include <string_view>

class QLabel;
class QWidget;

namespace corvel::ui {

// UTF-8 text from the library (names, paths, keys) as a QString.
QString from_utf8(std::string_view text);

enum class LabelWrap : bool { No, Yes };

// `text` with a break opportunity (a zero-width space) between the characters of every run without blanks longer
// than a line could hold, so that a wrapped label breaks a long unbroken word instead of growing past its width.
QString breakable_text(const QString& text);

// `text` as a tooltip shown as written that wraps at a reading width, long unbroken runs too, instead of running
// across the screen as one line; past a screenful of characters it is cut with "…".
QString wrapping_tooltip(const QString& text);

// A label that shows `text` as written, never as rich text, styled by its "role" property.
QLabel* plain_label(const QString& text, const char* role, QWidget* parent = nullptr, LabelWrap wrap = LabelWrap::No);

// A label holding the icon at `path` in `colour`, `size` logical pixels, at the parent's pixel ratio.
QLabel* icon_label(const char* path, const QColor& colour, int size, QWidget* parent);

} // namespace corvel::ui
