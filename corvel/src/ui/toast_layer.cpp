#include "ui/toast_layer.hpp"

#include "ui/elided_path.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace corvel::ui {
namespace {

constexpr int toast_width = 340;
constexpr int margin = 16;
constexpr int visible_ms = 5000;
constexpr int icon_gap = 10;
// Between a toast's title and its message.
constexpr int text_gap = 2;

const char* kind_name(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Success:
        return "success";
    case ToastKind::Error:
        return "error";
    default:
        return "plain";
    }
}

// The icon of a success or error toast; a plain toast has none, and its texts take the icon's room.
QLabel* kind_icon(ToastKind kind, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("toast-icon"));
    label->setFixedWidth(ICON_SIZE_MEDIUM);
    label->setAlignment(Qt::AlignTop);
    const bool error = kind == ToastKind::Error;
    label->setPixmap(icon_pixmap(error ? "icons/circle-x.svg" : "icons/circle-check.svg",
                                 error ? QColor::fromHslF(0.0f, 0.84f, 0.60f) : QColor::fromHslF(0.42f, 0.62f, 0.48f),
                                 ICON_SIZE_MEDIUM, parent->devicePixelRatioF()));
    return label;
}

QLabel* text_label(const char* role, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(role));
    label->setProperty("role", role);
    // Messages carry library texts and paths: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

constexpr QChar zero_width_space(0x200B);
// Chinese puts no space after it: it ends a word as a space does.
constexpr QChar full_width_colon(0xFF1A);

bool name_separator(QChar character)
{
    return character == QLatin1Char('-') || character == QLatin1Char('_') || character == QLatin1Char('.');
}

// Chinese, Japanese and Korean text wraps between its characters, as it should.
bool wraps_between_characters(const QString& text)
{
    return std::ranges::any_of(text, [](QChar character) {
        const auto script = character.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
               script == QChar::Script_Hangul || script == QChar::Script_Bopomofo;
    });
}

// A name too wide for a line, made to wrap only after its separators ('-', '_', '.'): a part between them still too
// wide is elided in its middle, so a name wraps at a separator or not at all, never inside a word.
QString name_wrapped_at_separators(const QString& name, const QFontMetricsF& metrics, qreal width)
{
    QString wrapped;
    QString part;
    const auto end_part = [&] {
        if (metrics.horizontalAdvance(part) <= width || wraps_between_characters(part)) {
            wrapped += part;
        }
        else {
            // A line may break after an ellipsis; a word joiner keeps the elided part whole.
            const auto ellipsis = QStringLiteral("\u2026");
            wrapped += metrics.elidedText(part, Qt::ElideMiddle, width).replace(ellipsis, ellipsis + QChar(0x2060));
        }
        part.clear();
    };
    for (qsizetype at = 0; at < name.size(); ++at) {
        part += name[at];
        if (name_separator(name[at]) && at + 1 < name.size()) {
            end_part();
            wrapped += zero_width_space;
        }
    }
    end_part();
    return wrapped;
}

// A word too wide for a line, fitted to it. A path (as a rule the one such word) loses folders from its middle, so
// its start and its whole file name show; a file name too wide for a line even alone follows "…/" and wraps over
// lines of its own at its separators. Any other word wraps at its separators too.
QString fitted_word(const QString& word, const QFontMetricsF& metrics, qreal width)
{
    if (metrics.horizontalAdvance(word) <= width)
        return word;
    const auto separator = std::max(word.lastIndexOf(QLatin1Char('/')), word.lastIndexOf(QLatin1Char('\\')));
    if (separator <= 0 || separator == word.size() - 1)
        return name_wrapped_at_separators(word, metrics, width);
    if (const auto elided = path_with_folders_elided(word, metrics, width))
        return *elided;
    return QStringLiteral("\u2026") + word.at(separator) +
           name_wrapped_at_separators(word.mid(separator + 1), metrics, width);
}

// The message with every word too wide for a line of `width` px fitted to it; the whole message is the label's
// tooltip.
QString fitted_message(const QString& message, const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    // Advances add up in fractions of a pixel, at a screen's scale too: a word measured to the last pixel of the
    // line would wrap after all.
    const qreal room = width - 1.0;
    QStringList lines;
    for (const auto& line : message.split(QLatin1Char('\n'))) {
        QStringList words;
        for (const auto& word : line.split(QLatin1Char(' '))) {
            QString fitted;
            for (qsizetype start = 0; start < word.size();) {
                const auto colon = word.indexOf(full_width_colon, start);
                const auto end = colon < 0 ? word.size() : colon + 1;
                fitted += fitted_word(word.mid(start, end - start), metrics, room);
                start = end;
            }
            words.push_back(fitted);
        }
        lines.push_back(words.join(QLatin1Char(' ')));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ToastLayer& ToastLayer::of(QWidget& window)
{
    auto* top = window.window();
    if (auto* existing = top->findChild<ToastLayer*>(QStringLiteral("toast-layer"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ToastLayer(*top);
}

ToastLayer::ToastLayer(QWidget& window) : QWidget(&window)
{
    setObjectName(QStringLiteral("toast-layer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    window.installEventFilter(this);
    place();
}

void ToastLayer::push(ToastKind kind, const QString& title, const QString& message)
{
    auto& toast = add(kind, title, message);
    QTimer::singleShot(visible_ms, &toast, [this, &toast] { remove(toast); });
}

QFrame& ToastLayer::add_lasting(const QString& title, const QString& message)
{
    auto& toast = add(ToastKind::Plain, title, message);
    toast.setProperty("lasting", true);
    return toast;
}

QFrame& ToastLayer::add(ToastKind kind, const QString& title, const QString& message)
{
    auto* toast = new QFrame(this);
    toast->setObjectName(QStringLiteral("toast"));
    toast->setProperty("role", "toast");
    toast->setProperty("kind", kind_name(kind));
    toast->setFixedWidth(toast_width);
    auto* row = new QHBoxLayout(toast);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(icon_gap);
    if (kind != ToastKind::Plain)
        row->addWidget(kind_icon(kind, toast));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(text_gap);
    auto* title_label = text_label("toast-title", title, toast);
    auto* message_label = text_label("toast-message", message, toast);
    message_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(title_label);
    texts->addWidget(message_label);
    row->addLayout(texts, 1);
    layout()->addWidget(toast);
    set_message(*toast, message);
    toast->show();
    // Only now does the new toast count in the layer's height: placed before it was shown, it was passed over.
    place();
    show();
    raise();
    return *toast;
}

void ToastLayer::set_message(QFrame& toast, const QString& message)
{
    auto* message_label = toast.findChild<QLabel*>(QStringLiteral("toast-message"));
    // A toast without a message is one line high.
    message_label->setVisible(!message.isEmpty());
    // The width the message gets is the toast's layout's to say (its border, margins and icon taken off): laid out
    // now at the toast's fixed width, in the fonts the style sheet gives.
    toast.ensurePolished();
    toast.layout()->activate();
    message_label->setText(fitted_message(message, message_label->font(), message_label->contentsRect().width()));
    message_label->setToolTip(message);
    // Word-wrapped texts only know their height for a width: the toast takes what its layout asks at its width,
    // every line of both texts as they will be drawn, so the layer can stack the toasts and nothing is cut.
    toast.layout()->invalidate();
    toast.setFixedHeight(toast.heightForWidth(toast.width()));
    place();
}

void ToastLayer::remove(QFrame& toast)
{
    toast.hide();
    toast.deleteLater();
    place();
}

bool ToastLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastLayer::place()
{
    const auto* window = parentWidget();
    int height = 0;
    for (const auto* toast : findChildren<QFrame*>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly)) {
        if (toast->isHidden())
            continue;
        if (height > 0)
            height += layout()->spacing();
        height += toast->minimumHeight();
    }
    QRect area(window->width() - toast_width - margin, margin + 40, toast_width, height);
    // A popup of this window (the settings popover, a menu) is a window of its own over this one: the toasts move
    // to its left, or below it where the window has no room to its left, so they are not hidden under it.
    if (auto* popup = QApplication::activePopupWidget(); popup != nullptr && popup->isVisible() &&
                                                         popup->parentWidget() != nullptr &&
                                                         popup->parentWidget()->window() == window) {
        const QRect covered(window->mapFromGlobal(popup->geometry().topLeft()), popup->size());
        if (covered.intersects(area)) {
            if (covered.left() - margin - toast_width >= margin)
                area.moveRight(covered.left() - margin - 1);
            else
                area.moveTop(covered.bottom() + 1 + margin);
        }
    }
    setGeometry(area);
    raise();
}

} // namespace corvel::ui
