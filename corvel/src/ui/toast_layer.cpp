#include "ui/toast_layer.hpp"

#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace corvel::ui {
namespace {

constexpr int toast_width = 340;
constexpr int margin = 16;
constexpr int visible_ms = 5000;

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

QLabel* kind_icon(ToastKind kind, QWidget* parent)
{
    if (kind == ToastKind::Plain)
        return nullptr;
    auto* label = new QLabel(parent);
    const bool error = kind == ToastKind::Error;
    label->setPixmap(icon_pixmap(error ? "icons/circle-x.svg" : "icons/circle-check.svg",
                                 error ? QColor::fromHslF(0.0f, 0.84f, 0.60f) : QColor::fromHslF(0.42f, 0.62f, 0.48f),
                                 ICON_SIZE_MEDIUM, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignTop);
    return label;
}

int wrapped_height(const QLabel& label, int width)
{
    const QFontMetrics metrics(label.font());
    const auto text = label.text().isEmpty() ? QStringLiteral(" ") : label.text();
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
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
    auto* toast = new QFrame(this);
    toast->setObjectName(QStringLiteral("toast"));
    toast->setProperty("role", "toast");
    toast->setProperty("kind", kind_name(kind));
    toast->setFixedWidth(toast_width);
    auto* row = new QHBoxLayout(toast);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    if (auto* icon = kind_icon(kind, toast))
        row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title_label = new QLabel(title, toast);
    title_label->setObjectName(QStringLiteral("toast-title"));
    title_label->setProperty("role", "toast-title");
    title_label->setWordWrap(true);
    // Names, paths and library texts land here: never read as markup.
    title_label->setTextFormat(Qt::PlainText);
    auto* message_label = new QLabel(message, toast);
    message_label->setObjectName(QStringLiteral("toast-message"));
    message_label->setProperty("role", "toast-message");
    message_label->setWordWrap(true);
    message_label->setTextFormat(Qt::PlainText);
    message_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(title_label);
    texts->addWidget(message_label);
    row->addLayout(texts, 1);
    // Word-wrapped texts only know their height for a width: fix it now, so the layer can stack the toasts.
    toast->ensurePolished();
    const int text_width = toast_width - 28 - (kind == ToastKind::Plain ? 0 : ICON_SIZE_MEDIUM + 10);
    toast->setFixedHeight(24 + wrapped_height(*title_label, text_width) + 2 + wrapped_height(*message_label, text_width));
    layout()->addWidget(toast);
    toast->show();
    QTimer::singleShot(visible_ms, toast, [this, toast] {
        toast->hide();
        toast->deleteLater();
        place();
    });
    place();
    show();
    raise();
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
    setGeometry(window->width() - toast_width - margin, margin + 40, toast_width, height);
    raise();
}

} // namespace corvel::ui
