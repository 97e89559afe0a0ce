#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

namespace corvel::ui {

// One column of a table: exactly `width` px wide, or filling what the fixed columns leave; content pushed to the
// end of the cell when align_end.
struct TableColumn {
    std::optional<float> width;
    bool align_end = false;
};

// The text in upper case by the full Unicode rules (ß becomes SS, scripts without case stay), as plain text, cut
// with "…" where its row is too short for it (an ElidedLabel); size, weight and colour come from where it is placed.
QLabel* caption(const QString& text);

// The title as a caption, an optional softer hint, and a thin divider to the end of the row (small muted text).
QWidget* section_header(const QString& title, const std::optional<QString>& hint = std::nullopt);

// An empty 36 px bar above a list or panel (muted background, bottom border, small muted text); callers add their
// caption, badge and buttons to its horizontal layout.
QFrame* header_bar();

// A header_bar holding the title's caption.
QFrame* section_title_bar(const QString& title);

// The count in plain decimal digits, muted.
QLabel* count_badge(std::uint64_t count);

// A list row with element id `id`: at least 44 px high, bottom border, hover background. With an accent it is
// tinted with the accent at 10 % and its first child is a 3 px bar of the accent at its left edge.
QFrame* list_row(const QString& id, const std::optional<QColor>& accent = std::nullopt);

// Changes the accent of a row made by list_row (none removes tint and bar); other frames are left alone.
void set_list_row_accent(QFrame& row, const std::optional<QColor>& accent);
// The accent of a row made by list_row.
std::optional<QColor> list_row_accent(const QFrame& row);

// A cell of `column` holding `content` (the cell owns it): fixed width or filling, never wider than its share.
QWidget* table_cell(const TableColumn& column, QWidget* content);

// The same cell for a text: one line of plain text, cut with "…" when the cell is narrower.
QWidget* text_cell(const TableColumn& column, const QString& text);

// A row's age ("2d ago"): muted plain text under its header's label of a column `column_width` px wide, with a blank
// before it taken from the cell to its left, so a long name there never runs into it ("age").
QLabel* row_age_label(int column_width);

// The 32 px first cell of the backups list, holding `check_box`.
QWidget* check_cell(QWidget* check_box);

// A 16 px round tick: the green disc with a check when checked, else a bare ring.
QWidget* check_indicator(bool checked);

// The editors' title-bar content: `content` centred across a layer `width` px wide starting 12 px left of the
// bar (the width of its window once placed in one, following its resizes), and `trailing` at the right end.
QWidget* title_bar_layout(int width, QWidget* content, QWidget* trailing);

// An empty placeholder where an optional part is not shown.
QWidget* empty_element();

// The input's whole text exactly as typed (no trimming).
QString input_text(const QLineEdit& input);

} // namespace corvel::ui
