/*
 * Builds the kit's push buttons from a label, an icon path and a busy state. The setters only
 * store these and call sync(), which derives the shown text and icon from them. The constructor
 * puts the style and size into properties for the style sheet, but icons are pixmaps that no sheet
 * recolours, so sync() also runs on each theme change.
 */
#include "ui/text_button.hpp"

#include "ui/icons.hpp"
#include "ui/theme.hpp"

namespace corvel::ui {
namespace {

int height_of(ButtonSize size)
{
    switch (size) {
    case ButtonSize::Small:
        return 28;
    case ButtonSize::ExtraSmall:
        return 22;
    default:
        return 32;
    }
}

const char* size_name(ButtonSize size)
{
    switch (size) {
    case ButtonSize::Small:
        return "small";
    case ButtonSize::ExtraSmall:
        return "xsmall";
    default:
        return "default";
    }
}

QColor text_colour(ButtonStyle style)
{
    const auto& colors = theme();
    switch (style) {
    case ButtonStyle::Primary:
        return colors.primary_foreground;
    case ButtonStyle::Danger:
        return colors.danger_foreground;
    default:
        return colors.foreground;
    }
}

} // namespace

const char* button_style_name(ButtonStyle style)
{
    switch (style) {
    case ButtonStyle::Outline:
        return "outline";
    case ButtonStyle::Primary:
        return "primary";
    case ButtonStyle::Danger:
        return "danger";
    default:
        return "ghost";
    }
}

TextButton::TextButton(const QString& object_name, const QString& label, ButtonStyle style, ButtonSize size,
                       QWidget* parent)
    : QPushButton(parent), style_(style), label_(label)
{
    setObjectName(object_name);
    // Set before the button is first polished, so these need no restyle().
    setProperty("role", "button");
    setProperty("variant", button_style_name(style));
    setProperty("sizing", size_name(size));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(height_of(size));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const int icon_size = size == ButtonSize::ExtraSmall ? ICON_SIZE_XSMALL : ICON_SIZE_SMALL;
    setIconSize(QSize(icon_size, icon_size));
    sync();
    connect(&Theme::instance(), &Theme::changed, this, &TextButton::sync);
}

void TextButton::set_label(const QString& label)
{
    label_ = label;
    sync();
}

void TextButton::set_icon_path(std::string_view icon_path)
{
    icon_path_ = icon_path;
    sync();
}

void TextButton::set_busy(bool busy, const QString& busy_label)
{
    // A repeated call ends here without touching the enabled state, so set_busy(false) on an idle
    // button does not enable one its caller disabled.
    if (busy == busy_ && busy_label == busy_label_)
        return;
    busy_ = busy;
    busy_label_ = busy_label;
    setEnabled(!busy);
    sync();
}

void TextButton::sync()
{
    // '&' is shown as written, never turned into a mnemonic.
    auto shown = busy_ && !busy_label_.isEmpty() ? busy_label_ : label_;
    // Doubles the '&' in a copy: "A & B" is set as "A && B" while label_ keeps one, so later syncs
    // don't double it again.
    setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    const std::string_view path = busy_ ? std::string_view("icons/loader.svg") : std::string_view(icon_path_);
    if (path.empty()) {
        setIcon(QIcon());
        return;
    }
    const auto colour = text_colour(style_);
    QIcon drawn;
    for (const qreal ratio : {1.0, 2.0}) {
        drawn.addPixmap(icon_pixmap(path, colour, iconSize().width(), ratio), QIcon::Normal);
        // Half as opaque for the disabled state, which is also how the loader appears, since
        // set_busy() disables the button.
        drawn.addPixmap(icon_pixmap(path, with_alpha(colour, 0.5), iconSize().width(), ratio), QIcon::Disabled);
    }
    setIcon(drawn);
}

} // namespace corvel::ui
