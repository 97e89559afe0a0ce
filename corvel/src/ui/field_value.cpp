#include "ui/field_value.hpp"

#include "ui/style_sheet.hpp"

#include <QFocusEvent>
#include <QLineEdit>

namespace corvel::ui::detail {
namespace {

// The focus going to the field's own context menu, or to another window, and coming back: the edit goes on.
bool edit_goes_on(const QFocusEvent& event)
{
    return event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason;
}

class FieldBinding final : public QObject {
public:
    FieldBinding(QLineEdit& field, FieldHooks hooks) : QObject(&field), field_(field), hooks_(std::move(hooks))
    {
        field.installEventFilter(this);
        connect(&field, &QLineEdit::textEdited, this, [this](const QString& text) { hooks_.edited(text); });
        connect(&field, &QLineEdit::textChanged, this, [this](const QString& text) {
            set_style_property(field_, "invalid", !hooks_.accepts(text));
            // Rewritten from the stored value (setText leaves no edit of the field's own behind).
            if (!field_.isModified())
                hooks_.begin();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && !edit_goes_on(*static_cast<QFocusEvent*>(event)))
            hooks_.begin();
        else if (event->type() == QEvent::FocusOut && !edit_goes_on(*static_cast<QFocusEvent*>(event)))
            hooks_.left(field_.text());
        return false;
    }

private:
    QLineEdit& field_;
    FieldHooks hooks_;
};

} // namespace

void bind_field_hooks(QLineEdit& field, FieldHooks hooks)
{
    new FieldBinding(field, std::move(hooks));
}

} // namespace corvel::ui::detail
