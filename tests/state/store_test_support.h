#pragma once
// Capturing the debug log and fixing the clock for store tests.
#include <QStringList>
#include <QtGlobal>

#include "models/date_time.h"

namespace velmora::testing {

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }
    bool contains(const QString& text) const
    {
        for (const QString& line : lines())
            if (line.contains(text))
                return true;
        return false;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

// A clock at a given time that a test moves by hand, handed to the store
// it drives (StoreFakes::clock, MatchStore's clock).
class TestClock {
public:
    explicit TestClock(DateTime time) : m_time(std::make_shared<DateTime>(time)) {}
    operator WallClock() const
    {
        return WallClock([time = m_time] { return *time; });
    }
    DateTime now() const { return m_time->toLocal(); }
    void set(DateTime time) { *m_time = time; }
    void advanceSeconds(qint64 s) { *m_time = m_time->addSeconds(s); }

private:
    std::shared_ptr<DateTime> m_time;
};

} // namespace velmora::testing
