/*
 * An event filter and a textChanged connection share one parser: each change updates the error
 * mark, and losing focus with refused text calls the restore callback.
 */
#include "ui/field_check.hpp"

#include "ui/style_sheet.hpp"

#include <QEvent>
#include <QLineEdit>

namespace corvel::ui {
namespace {

class FieldCheck final : public QObject {
public:
    FieldCheck(QLineEdit& field, std::function<bool(const QString&)> parses, std::function<void()> restore)
        : QObject(&field), field_(field), parses_(std::move(parses)), restore_(std::move(restore))
    {
        field.installEventFilter(this);
        // Any change counts, the field's own rewrites from the kept value included: they clear the mark.
        connect(&field, &QLineEdit::textChanged, this, &FieldCheck::mark);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter runs before the field handles its own FocusOut, so the field's handler
        // already finds whatever text the callback put back.
        if (event->type() == QEvent::FocusOut && !parses_(field_.text()))
            restore_();
        // False lets the event continue to the field.
        return false;
    }

private:
    void mark(const QString& text) { set_style_property(field_, "invalid", !parses_(text)); }

    QLineEdit& field_;
    std::function<bool(const QString&)> parses_;
    std::function<void()> restore_;
};

} // namespace

void check_field_text(QLineEdit& field, std::function<bool(const QString&)> parses, std::function<void()> restore)
{
    // Not leaked: the field is its QObject parent and deletes it.
    new FieldCheck(field, std::move(parses), std::move(restore));
}

} // namespace corvel::ui
