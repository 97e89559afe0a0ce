#pragma once

#include <QApplication>
#include <QTest>

namespace corvel::testing {

// The modal dialog of type `Dialog` open now, once it opened (a queued call or a job's result may open it); null
// when none opens within the generous bound.
template <class Dialog> Dialog* opened_modal()
{
    const auto shown = [] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()); };
    (void)QTest::qWaitFor([&] { return shown() != nullptr; }, 10000);
    return shown();
}

} // namespace corvel::testing
