#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits while the event loop runs until a condition holds, and fails the GoogleTest test when it never does.
// QTest's own QTRY_ and QVERIFY macros report to a QTest run that never starts here: their failure would only
// end the test early and leave it passed.
#define ASSERT_EVENTUALLY_WITHIN(condition, milliseconds)                                                              \
    ASSERT_TRUE(::QTest::qWaitFor([&] { return static_cast<bool>(condition); }, milliseconds))                         \
        << "still false after " << (milliseconds) << " ms: " #condition

#define ASSERT_EVENTUALLY(...) ASSERT_EVENTUALLY_WITHIN((__VA_ARGS__), 5000)

// As above for an equality, printing both sides when it never holds.
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                                         \
    do {                                                                                                               \
        (void)::QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);                                         \
        ASSERT_EQ(actual, expected);                                                                                   \
    } while (false)
