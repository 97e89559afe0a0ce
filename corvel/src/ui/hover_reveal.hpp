#pragma once

class QWidget;

namespace corvel::ui {

// Shows `revealed` only while the pointer is over `group` (one of its ancestors): fully transparent otherwise but
// keeping its place in the layout, as a hover-only button should.
void reveal_on_hover(QWidget& group, QWidget& revealed);

// Whether a widget made transparent by reveal_on_hover is showing now.
bool revealed(const QWidget& revealed);

} // namespace corvel::ui
