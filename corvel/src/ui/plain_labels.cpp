#include "ui/plain_labels.hpp"

#include "ui/icons.hpp"

#include <QLabel>
#include <QWidget>

namespace corvel::ui {

QString from_utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* plain_label(const QString& text, const char* role, QWidget* parent, LabelWrap wrap)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap == LabelWrap::Yes);
    label->setProperty("role", role);
    return label;
}

QLabel* icon_label(const char* path, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon_pixmap(path, colour, size, parent->devicePixelRatioF()));
    return label;
}

} // namespace corvel::ui
