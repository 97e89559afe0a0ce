#include "ui/wrapped_lines.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvel::ui {
namespace {

struct LaidOutLine {
    int start;
    qreal bottom;
};

// The first `most` lines as QPainter lays out a word-wrapped label's text: line breaks as line separators, each line
// on a whole pixel after the font's leading and as tall as the glyphs it holds, of whichever font they come from.
std::vector<LaidOutLine> laid_out_lines(const QFont& font, const QString& text, int width, int most)
{
    auto shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    std::vector<LaidOutLine> lines;
    qreal height = -leading;
    layout.beginLayout();
    while (static_cast<int>(lines.size()) < most) {
        auto line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        lines.push_back({line.textStart(), height});
    }
    layout.endLayout();
    return lines;
}

} // namespace

int wrapped_lines_height(const QFont& font, const QString& text, int width, int most)
{
    const auto lines = laid_out_lines(font, text, width, most);
    return lines.empty() ? 0 : static_cast<int>(std::ceil(lines.back().bottom));
}

int one_line_height(const QFont& font, const QString& text)
{
    auto line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return std::max(QFontMetrics(font).height(), wrapped_lines_height(font, line, QWIDGETSIZE_MAX, 1));
}

int wrapped_line_count(const QFont& font, const QString& text, int width)
{
    return static_cast<int>(laid_out_lines(font, text, width, std::numeric_limits<int>::max()).size());
}

QString first_lines(const QFont& font, const QString& text, int width, int most)
{
    if (most <= 0)
        return {};
    const auto lines = laid_out_lines(font, text, width, most + 1);
    if (static_cast<int>(lines.size()) <= most)
        return text;
    // The last line shown holds the rest of its paragraph, cut with "…", or whole and followed by "…" where more
    // paragraphs come; a pixel to spare, since advances add up in fractions of one.
    const auto last = lines[static_cast<std::size_t>(most - 1)].start;
    auto line = text.mid(last);
    if (const auto end = line.indexOf(QLatin1Char('\n')); end >= 0)
        line = line.left(end) + QChar(0x2026);
    return text.left(last) + QFontMetricsF(font).elidedText(line, Qt::ElideRight, width - 1.0);
}

} // namespace corvel::ui
