/*
 * Builds the program's modal dialogs from a DialogSpec and runs their action. open_dialog()
 * creates the frame, adds any content, opens it and then focuses the action button. Title, texts
 * and content stack up in body_, above the buttons in footer_. A click on the action button goes
 * through run_action(), where the spec's callback decides whether the dialog closes; the close
 * button rejects the dialog without asking it.
 */
#include "dialogs/dialog_frame.hpp"

#include "dialogs/modal_dialog.hpp"

#include "i18n/i18n.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/text_button.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvel::dialogs {
namespace {

// The width of a dialog that sets none of its own.
constexpr int default_width = ui::rem(28);

// Enter presses the footer button that has the focus, else the action button, the dialog's default.
ui::TextButton* footer_button(const QString& id, const QString& label, ui::ButtonStyle style, QWidget* parent)
{
    auto* button = new ui::TextButton(id, label, style, ui::ButtonSize::Default, parent);
    button->setAutoDefault(true);
    return button;
}

} // namespace

DialogFrame::DialogFrame(QWidget& window, DialogSpec spec)
    : QDialog(window.window()), spec_(std::move(spec)), body_(new QVBoxLayout), footer_(new QHBoxLayout)
{
    make_modal_dialog(*this, spec_.title, default_width);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::rem(1.5), ui::rem(1.5), ui::rem(1.5), ui::rem(1.5));
    column->setSpacing(ui::rem(1));
    body_->setSpacing(ui::rem(0.75));
    auto* title = ui::plain_label(spec_.title, "dialog-title", this, ui::LabelWrap::Yes);
    title->setObjectName(QStringLiteral("dialog-title"));
    body_->addWidget(title);
    if (!spec_.text.isEmpty()) {
        auto* text = ui::plain_label(spec_.text, "dialog-text", this, ui::LabelWrap::Yes);
        text->setObjectName(QStringLiteral("dialog-text"));
        body_->addWidget(text);
    }
    if (!spec_.detail.isEmpty()) {
        auto* detail = ui::plain_label(spec_.detail, "dialog-text", this, ui::LabelWrap::Yes);
        detail->setObjectName(QStringLiteral("dialog-detail"));
        body_->addWidget(detail);
    }
    // body_ and footer_ are created without a parent, and adding them to the column hands them
    // over. set_content() can still append to body_ afterwards, and what it adds lands above the
    // footer.
    column->addLayout(body_);

    close_button_ =
        footer_button(QStringLiteral("dialog-cancel"), translate("dialog.cancel"), ui::ButtonStyle::Outline, this);
    action_button_ = footer_button(
        QStringLiteral("dialog-ok"), spec_.action_label,
        spec_.variant == ActionVariant::Danger ? ui::ButtonStyle::Danger : ui::ButtonStyle::Primary, this);
    footer_->setSpacing(ui::rem(0.5));
    footer_->addStretch(1);
    footer_->addWidget(close_button_);
    footer_->addWidget(action_button_);
    column->addLayout(footer_);

    action_button_->setDefault(true);
    connect(close_button_, &QPushButton::clicked, this, &QDialog::reject);
    // The answer can be dropped here because run_action() has already closed the dialog if it was
    // true.
    connect(action_button_, &QPushButton::clicked, this, [this] { (void)run_action(); });
}

void DialogFrame::set_content(QWidget* content)
{
    content->setParent(this);
    // Content goes to the end of body_, so a second call adds below the first content and does not
    // replace it.
    body_->addWidget(content);
}

ui::TextButton& DialogFrame::add_footer_button(const QString& object_name, const QString& label, ui::ButtonStyle style)
{
    auto* button = footer_button(object_name, label, style, this);
    // Index 0 lies before the stretch, which keeps this button apart from the two at the end. Each
    // further one goes in front: adding A and then B shows B, A.
    footer_->insertWidget(0, button);
    return *button;
}

bool DialogFrame::run_action()
{
    // Without a callback the action simply closes the dialog. With one, accept() waits for its
    // answer, so the dialog is still open while the callback runs, and false leaves it open.
    const bool close_now = !spec_.on_action || spec_.on_action();
    if (close_now)
        accept();
    return close_now;
}

DialogFrame& open_dialog(QWidget& window, DialogSpec spec, QWidget* content)
{
    auto* frame = new DialogFrame(window, std::move(spec));
    if (content != nullptr)
        frame->set_content(content);
    frame->open();
    // Typing Enter at once confirms, and the ring shows what it will press; content that wants the keys takes the
    // focus after this.
    frame->action_button().setFocus(Qt::OtherFocusReason);
    // The reference is good only until the dialog closes and is deleted, so a caller that keeps it
    // longer needs a QPointer.
    return *frame;
}

// With two dialogs open only the newer one closes, and with none open nothing happens. Closing a
// QDialog this way rejects it, so its action does not run.
void close_dialog_clicked()
{
    // The dialog gives the focus back as it closes (make_modal_dialog).
    if (auto* top = QApplication::activeModalWidget())
        top->close();
}

} // namespace corvel::dialogs
