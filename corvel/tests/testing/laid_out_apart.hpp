#pragma once

// The check that a row of controls (a toolbar, a strip) draws nothing over anything: each control lies inside its
// box, no two overlap, and each is wide and tall enough for its text in the font it has (a wrapping label for all its
// lines).

#include <QAbstractButton>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::testing {

// `widget`'s text, if it shows one (a label's, a button's).
inline QString shown_text(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    return {};
}

// The visible ones of `controls` lie inside `box`, apart from each other, and hold their whole text.
inline void expect_laid_out_apart(const QWidget& box, const std::vector<const QWidget*>& controls)
{
    std::vector<std::pair<const QWidget*, QRect>> shown;
    for (const auto* control : controls) {
        ASSERT_NE(control, nullptr);
        if (!control->isVisible())
            continue;
        const QRect in_box(control->mapTo(&box, QPoint(0, 0)), control->size());
        const auto name = control->objectName().toStdString();
        EXPECT_TRUE(box.rect().contains(in_box)) << name << " leaves its box";
        const auto text = shown_text(*control);
        const auto* label = qobject_cast<const QLabel*>(control);
        if (label != nullptr && label->wordWrap()) {
            EXPECT_GE(control->height(), label->heightForWidth(control->width())) << name << " cuts its last lines";
        }
        else if (!text.isEmpty()) {
            const auto metrics = control->fontMetrics();
            EXPECT_GE(control->width(), metrics.horizontalAdvance(text))
                << name << " cuts \"" << text.toStdString() << "\"";
            EXPECT_GE(control->height(), metrics.height()) << name;
        }
        for (const auto& [other, rect] : shown)
            EXPECT_FALSE(rect.intersects(in_box)) << name << " lies over " << other->objectName().toStdString();
        shown.emplace_back(control, in_box);
    }
}

// Every box of controls within `box`, `box` itself first, laid out apart (above); a label's or a button's own
// inside is its own.
inline void expect_nothing_over_anything(const QWidget& box)
{
    const auto children = box.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<const QWidget*> controls;
    for (const auto* child : children)
        if (!child->isWindow())
            controls.push_back(child);
    {
        SCOPED_TRACE("in " + box.objectName().toStdString());
        expect_laid_out_apart(box, controls);
    }
    for (const auto* child : controls)
        if (child->isVisible() && qobject_cast<const QLabel*>(child) == nullptr &&
            qobject_cast<const QAbstractButton*>(child) == nullptr)
            expect_nothing_over_anything(*child);
}

} // namespace corvel::testing
