#pragma once

class QWidget;

namespace corvel::ui {

// Scrolls the scroll areas around `widget` so that it shows, once the layouts still to run have placed it: a message
// given below the fold, or a row just added at a long list's end, comes into view as it appears.
void scroll_into_view(QWidget& widget);

} // namespace corvel::ui
