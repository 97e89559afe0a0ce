#pragma once

#include <QPushButton>

#include <string>
#include <string_view>

namespace corvel::ui {

// The kit's button styles: primary for a dialog's confirming action, outline for the other text buttons, ghost for
// link-like and toolbar buttons, danger for destructive confirmations.
enum class ButtonStyle { Ghost, Outline, Primary, Danger };

// Heights 32, 28 and 22 px.
enum class ButtonSize { Default, Small, ExtraSmall };

// A text button of the kit with an optional leading icon in its text colour, redrawn when the theme changes.
// While busy it is disabled and shows the busy label beside a loader icon; the label comes back afterwards.
class TextButton final : public QPushButton {
    Q_OBJECT

public:
    TextButton(const QString& object_name, const QString& label, ButtonStyle style,
               ButtonSize size = ButtonSize::Default, QWidget* parent = nullptr);

    ButtonStyle style_kind() const { return style_; }
    // The text shown while not busy.
    void set_label(const QString& label);
    // A leading icon ("icons/<name>.svg"); an empty path shows none.
    void set_icon_path(std::string_view icon_path);
    // Busy: disabled, showing `busy_label` (the label when empty) and the loader icon. Ending it enables the
    // button again; callers with a further disabled state set it after this call.
    void set_busy(bool busy, const QString& busy_label = {});
    bool busy() const { return busy_; }

private:
    void sync();

    ButtonStyle style_;
    QString label_;
    QString busy_label_;
    std::string icon_path_;
    bool busy_ = false;
};

// The name a style sheet matches in the button's "variant" property.
const char* button_style_name(ButtonStyle style);

} // namespace corvel::ui
