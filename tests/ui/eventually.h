#pragma once
// Waiting assertions for widget tests. Qt's QTRY_ macros report through
// QtTest and just return under GoogleTest, so a timeout would pass unseen;
// these spin the event loop the same way and fail the test.
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

// Long enough for a slow, busy machine (a loaded CI host under the
// sanitizers); a wait that succeeds returns as soon as it does.
inline constexpr int kEventuallyMs = 30000;

#define ASSERT_EVENTUALLY(expr)                                                                                        \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return bool(expr); }, kEventuallyMs);                                              \
        ASSERT_TRUE(expr) << "still false after " << kEventuallyMs << " ms";                                           \
    } while (false)

#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                                         \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, kEventuallyMs);                                  \
        ASSERT_EQ(actual, expected) << "still different after " << kEventuallyMs << " ms";                             \
    } while (false)

// Runs the work the step before left queued (posted events, deferred
// deletes, due timers and the tasks they resume), twenty rounds deep: before
// a check that something did not happen, so a stray effect shows without
// guessing at a time to wait, and before a check of nested layouts (a
// dialog's content, its scroll area, the dialog, the layer around it), each
// settling a round after the one inside it. A fixed number of rounds settles
// them however loaded the machine is, where a wait of some milliseconds may
// end halfway.
inline void runPending()
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
