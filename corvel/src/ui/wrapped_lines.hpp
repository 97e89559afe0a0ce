#pragma once

#include <QString>

#include <limits>

class QFont;

namespace corvel::ui {

// The height of the first `most` lines of `text` word-wrapped at `width` px in `font`, as a label draws them: each
// line as tall as the fonts that draw it (a CJK fallback beside a Latin font is taller than the Latin font's line),
// never the font's line height times a count. All the lines when the text has fewer.
int wrapped_lines_height(const QFont& font, const QString& text, int width, int most = std::numeric_limits<int>::max());

// The height of one line holding all of `text` in `font`, as tall as the fonts that draw it; at least the font's own
// line.
int one_line_height(const QFont& font, const QString& text);

// How many lines `text` takes word-wrapped at `width` px in `font`.
int wrapped_line_count(const QFont& font, const QString& text, int width);

// `text` cut to the first `most` lines it takes word-wrapped at `width` px in `font`, the last of them ending in "…"
// where the text goes on; the text itself when it takes no more.
QString first_lines(const QFont& font, const QString& text, int width, int most);

} // namespace corvel::ui
