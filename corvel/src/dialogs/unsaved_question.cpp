/*
 * Asks what to do with unsaved work and runs the chosen answer after the question has finished. An
 * event filter on the dialog turns Esc into that question while the work callbacks report
 * something to lose. The question's buttons only record the answer in shared state; its finished
 * signal then reads that state and runs save, discard or neither.
 */
#include "dialogs/unsaved_question.hpp"

#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <memory>

namespace corvel::dialogs {
namespace {

// Catches the Esc that reaches the dialog (a field that uses it, such as a search being cleared, keeps it) while
// there is work to lose, and asks instead of closing.
class EscAsksFirst final : public QObject {
public:
    EscAsksFirst(QDialog& dialog, UnsavedWork work) : QObject(&dialog), dialog_(dialog), work_(std::move(work))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The dialog's own key handling would close it on Esc, so the filter must see the key
        // first. unsaved() is called last, and so only for an Esc press on this dialog.
        if (watched != &dialog_ || event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !work_.unsaved())
            return QObject::eventFilter(watched, event);
        // While a question is open, a further Esc is swallowed without opening a second one.
        if (!asking_)
            ask();
        return true;
    }

private:
    void ask()
    {
        asking_ = true;
        QPointer<QDialog> dialog(&dialog_);
        UnsavedAnswers answers;
        // The filter is a child of the dialog, so once the dialog is gone `this` is gone too; the
        // pointer is tested before work_ is touched.
        answers.save = [this, dialog] {
            if (dialog)
                work_.save();
        };
        // reject() closes the dialog directly, without a key press, so it does not come back
        // through the filter and ask again.
        answers.discard = [dialog] {
            if (dialog)
                dialog->reject();
        };
        // Read once as the question opens; a later change in whether Save can run does not reach
        // its button.
        answers.can_save = work_.can_save();
        auto& question = ask_to_save_before_closing(dialog_, std::move(answers));
        // Connected after the handler that runs the answer, so asking_ is still true while save or
        // discard runs. Cancel resets it too, and the next Esc asks again.
        connect(&question, &QDialog::finished, this, [this] { asking_ = false; });
    }

    QDialog& dialog_;
    UnsavedWork work_;
    bool asking_ = false;
};

} // namespace

DialogFrame& ask_to_save_before_closing(QWidget& window, UnsavedAnswers answers)
{
    enum class Answer { None, Save, Discard };
    // Shared, because this function returns while the question is still open and the button
    // handlers and the finished handler need the same value. It stays None on Cancel or Esc, and
    // then neither callback runs.
    auto answer = std::make_shared<Answer>(Answer::None);
    auto& question = open_dialog(window, DialogSpec{
                                             .title = translate("editor.unsavedTitle"),
                                             .text = translate("editor.unsavedText"),
                                             .action_label = translate("editor.save"),
                                             .variant = ActionVariant::Primary,
                                             .on_action =
                                                 [answer] {
                                                     *answer = Answer::Save;
                                                     return true;
                                                 },
                                         });
    question.setObjectName(QStringLiteral("close-unsaved-dialog"));
    auto& discard = question.add_footer_button(QStringLiteral("dialog-discard"), translate("editor.discard"),
                                               ui::ButtonStyle::Outline);
    QObject::connect(&discard, &QPushButton::clicked, &question, [answer, &question] {
        *answer = Answer::Discard;
        // The answer is stored first, since accept() emits finished, whose handler reads it.
        question.accept();
    });
    if (!answers.can_save) {
        question.action_button().setEnabled(false);
        question.close_button().setFocus(Qt::OtherFocusReason);
    }
    QObject::connect(&question, &QDialog::finished, &question, [answer, answers = std::move(answers)] {
        if (*answer == Answer::Save && answers.save)
            answers.save();
        else if (*answer == Answer::Discard && answers.discard)
            answers.discard();
    });
    return question;
}

void ask_before_esc_drops_work(QDialog& dialog, UnsavedWork work)
{
    new EscAsksFirst(dialog, std::move(work));
}

} // namespace corvel::dialogs
