#pragma once
// Waiting for the event loop to make something true, failing the GoogleTest test when it
// never does. QTest's own QTRY_ macros report to QTest's log, which GoogleTest never reads:
// a failed wait would end the test early and still count as passed.

#include <QTest>
#include <gtest/gtest.h>

#define ASSERT_EVENTUALLY_WITHIN(cond, ms) \
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, (ms))) << "still false: " #cond

#define ASSERT_EVENTUALLY(cond) ASSERT_EVENTUALLY_WITHIN(cond, 5000)

// Waits for a == b, then compares them so a failure shows both values.
#define ASSERT_EVENTUALLY_EQ_WITHIN(a, b, ms)             \
  do {                                                    \
    (void)QTest::qWaitFor([&] { return (a) == (b); }, (ms)); \
    ASSERT_EQ(a, b);                                      \
  } while (false)

#define ASSERT_EVENTUALLY_EQ(a, b) ASSERT_EVENTUALLY_EQ_WITHIN(a, b, 5000)
