/*
 * Builds the shared pieces of the share dialogs: the titled column, the scrolling group list and
 * its small texts. The functions return bare pointers, but Qt's parent chain owns the widgets once
 * they are placed in a dialog's layout. A dialog builds its column first, adds the list to it,
 * then fills and clears rows through the layout handed back by the list.
 */
#include "share/dialog_parts.hpp"

#include "dialogs/modal_dialog.hpp"
#include "i18n/i18n.hpp"
#include "share/group_row.hpp"
#include "ui/fitting_scroll_area.hpp"
#include "ui/metrics.hpp"
#include "ui/text_style.hpp"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::share {
namespace {

constexpr int dialog_width = 560;
// The list scrolls beyond this height, so many groups cannot stretch the dialog.
constexpr int list_height_limit = 360;
// What the list keeps of its room on a screen too low for all of the dialog: a row and a half.
constexpr int least_list_height = ui::rem(4.5);

QLabel* plain_label(const QString& text, const char* role)
{
    auto* label = new QLabel(text);
    // Plain text keeps names or translations that contain markup characters from being rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", role);
    return label;
}

} // namespace

QVBoxLayout* share_dialog_column(QDialog& dialog, const QString& title, const QString& description)
{
    dialogs::make_modal_dialog(dialog, title, dialog_width);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(ui::rem(1.5), ui::rem(1.5), ui::rem(1.5), ui::rem(1.5));
    column->setSpacing(ui::rem(0.75));
    auto* heading = plain_label(title, "dialog-title");
    heading->setObjectName(QStringLiteral("dialog-title"));
    column->addWidget(heading);
    auto* text = plain_label(description, "dialog-text");
    text->setObjectName(QStringLiteral("share-description"));
    column->addWidget(text);
    return column;
}

QScrollArea* group_list(const QString& name, QVBoxLayout*& rows)
{
    auto* list = new ui::FittingScrollArea(least_list_height);
    list->setObjectName(name);
    list->setAccessibleName(translate("copyPanel.copyOptions"));
    list->setMaximumHeight(list_height_limit);
    auto* content = new QWidget;
    // An out parameter: the caller's pointer is overwritten with the layout inside the scrolled
    // content, which owns it. Rows go there, not into the returned scroll area.
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    list->set_content(content);
    return list;
}

void clear_rows(std::vector<GroupRow*>& rows, QVBoxLayout& layout)
{
    for (auto* row : rows) {
        // Removing a widget from a layout leaves it a child of the content, so without hide it
        // would stay painted until its deletion.
        row->hide();
        layout.removeWidget(row);
        // Deletion is deferred, so a row whose own signal led here is not destroyed while its code
        // still runs. The vector is emptied at once, so nobody reaches a dying row through it.
        row->deleteLater();
    }
    rows.clear();
}

QLabel* small_muted_text(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    ui::set_text_size(*label, ui::SMALL_TEXT_PX);
    ui::set_text_tone(*label, ui::TextTone::Muted);
    return label;
}

} // namespace corvel::share
