#pragma once

#include "dialogs/load_faces.hpp"

#include <QTest>
#include <QWidget>

namespace corvel::testing {

// Whether `view` shows its content: it has no loading faces, or they show the content (its file read and its
// parts built).
inline bool shows_content(const QWidget& view)
{
    const auto* faces = view.findChild<dialogs::LoadFaces*>();
    return faces == nullptr || faces->content_shown();
}

// Runs the event loop until `view` shows its content; false when it does not within ten seconds.
inline bool wait_for_content(const QWidget& view)
{
    return QTest::qWaitFor([&] { return shows_content(view); }, 10000);
}

} // namespace corvel::testing
