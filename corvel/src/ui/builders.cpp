/*
 * Makes the small widgets that rows, tables and title bars are put together from. They come back
 * without a parent, so the caller must place them in a layout or under a parent, which then owns
 * them. Looks are largely left to style sheets, which select on the role property set here, while
 * sizes and size policies are fixed in code. A change to table_cell also reaches text_cell and
 * check_cell.
 */
#include "ui/builders.hpp"

#include "ui/elided_label.hpp"
#include "ui/icons.hpp"
#include "ui/list_row.hpp"
#include "ui/metrics.hpp"
#include "ui/text_style.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

namespace corvel::ui {
namespace {

// The layout installs itself on the widget, which must not have one yet. The vertical centring
// belongs to the row as a whole: it keeps its preferred height in the middle of a taller widget
// unless something in it expands vertically.
QHBoxLayout* row_layout(QWidget* widget, int left, int right, int gap)
{
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(left, 0, right, 0);
    row->setSpacing(gap);
    row->setAlignment(Qt::AlignVCenter);
    return row;
}

// The editors' title-bar content with its window-wide centring layer.
class TitleBarLayout final : public QWidget {
public:
    TitleBarLayout(int width, QWidget* content, QWidget* trailing) : layer_(new QWidget(this)), width_(width)
    {
        auto* layer_row = row_layout(layer_, 0, 0, 0);
        layer_row->setAlignment(Qt::AlignCenter);
        layer_row->addWidget(content);
        auto* row = row_layout(this, 0, rem(0.5), 0);
        row->addStretch(1);
        row->addWidget(trailing);
        // The layer reaches under the trailing widget, so it goes to the bottom of the stack; on
        // top it would take the clicks meant for that widget.
        layer_->lower();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Once placed in a window the layer spans the window as it is now, so the title stays centred on resize.
        const int width = window() != this ? window()->width() : width_;
        // The layer is in no layout, so this is its only placement. The offset brings its left
        // edge to the window's when the bar starts 12 px in: in an 800 px window it spans -12 to
        // 788 and centres at 388, which is the window's 400.
        layer_->setGeometry(-12, 0, width, event->size().height());
        QWidget::resizeEvent(event);
    }

private:
    QWidget* layer_;
    int width_;
};

} // namespace

QLabel* caption(const QString& text)
{
    auto* label = new ElidedLabel(text.toUpper());
    // Maximum keeps the caption from taking spare width, which section_header leaves to its
    // divider.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

QWidget* section_header(const QString& title, const std::optional<QString>& hint)
{
    auto* header = new QWidget;
    header->setProperty("role", "section-header");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, rem(0.25), 0, rem(0.25));
    row->setSpacing(rem(0.5));
    row->addWidget(caption(title));
    if (hint) {
        auto* hint_label = new QLabel(*hint);
        hint_label->setTextFormat(Qt::PlainText);
        hint_label->setProperty("role", "hint");
        row->addWidget(hint_label);
    }
    auto* divider = new QWidget;
    divider->setProperty("role", "divider");
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setFixedHeight(1);
    divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(divider, 1);
    return header;
}

QFrame* header_bar()
{
    auto* bar = new QFrame;
    bar->setProperty("role", "header-bar");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(HEADER_BAR_HEIGHT);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row_layout(bar, rem(1), rem(1), rem(0.5));
    return bar;
}

QFrame* section_title_bar(const QString& title)
{
    auto* bar = header_bar();
    bar->layout()->addWidget(caption(title));
    return bar;
}

QLabel* count_badge(std::uint64_t count)
{
    auto* badge = new QLabel(QString::number(count));
    badge->setProperty("role", "count-badge");
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return badge;
}

QFrame* list_row(const QString& id, const std::optional<QColor>& accent)
{
    return new ListRow(id, accent);
}

QWidget* table_cell(const TableColumn& column, QWidget* content)
{
    auto* cell = new QWidget;
    auto* row = row_layout(cell, 0, 0, 0);
    cell->setMinimumWidth(0);
    content->setMinimumWidth(0);
    if (column.width) {
        cell->setFixedWidth(qRound(*column.width));
        cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    else {
        // Ignored makes the layout disregard the content's own width, so a long text cannot widen
        // its column in one row only.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    }
    // The stretch takes the spare width: in a 100 px column, content asking for 40 px sits after
    // 60 px of blank. Otherwise the content itself gets the stretch and fills the cell.
    if (column.align_end)
        row->addStretch(1);
    row->addWidget(content, column.align_end ? 0 : 1);
    return cell;
}

void set_list_row_accent(QFrame& row, const std::optional<QColor>& accent)
{
    if (auto* list_row = qobject_cast<ListRow*>(&row))
        list_row->set_accent(accent);
}

// None can mean a row without an accent or a frame that is no ListRow.
std::optional<QColor> list_row_accent(const QFrame& row)
{
    const auto* list_row = qobject_cast<const ListRow*>(&row);
    return list_row != nullptr ? list_row->accent() : std::nullopt;
}

QWidget* text_cell(const TableColumn& column, const QString& text)
{
    return table_cell(column, new ElidedLabel(text));
}

QLabel* row_age_label(int column_width)
{
    auto* age = new QLabel;
    age->setObjectName(QStringLiteral("age"));
    set_text_tone(*age, TextTone::Muted);
    age->setTextFormat(Qt::PlainText);
    // The blank is the label's own margin, the text staying under the header's, as the header keeps one before its
    // label.
    age->setContentsMargins(rem(0.5), 0, 0, 0);
    // If rem(0.5) is 8 px, a 60 px column gives a 68 px label whose text still has 60 px.
    age->setFixedWidth(column_width + rem(0.5));
    age->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return age;
}

// A CheckBox without a text asks for 16 + 2 * 4 = 24 px, which leaves 4 px on either side.
QWidget* check_cell(QWidget* check_box)
{
    return table_cell(TableColumn{32.0f, false}, check_box);
}

QWidget* check_indicator(bool checked)
{
    auto* indicator = new QLabel;
    indicator->setObjectName(QStringLiteral("check-indicator"));
    indicator->setProperty("role", checked ? "check-on" : "check-off");
    indicator->setAttribute(Qt::WA_StyledBackground);
    indicator->setFixedSize(16, 16);
    indicator->setAlignment(Qt::AlignCenter);
    if (checked)
        indicator->setPixmap(
            icon_pixmap("icons/check.svg", theme().background, ICON_SIZE_XSMALL, indicator->devicePixelRatioF()));
    return indicator;
}

QWidget* title_bar_layout(int width, QWidget* content, QWidget* trailing)
{
    return new TitleBarLayout(width, content, trailing);
}

QWidget* empty_element()
{
    return new QWidget;
}

QString input_text(const QLineEdit& input)
{
    return input.text();
}

} // namespace corvel::ui
