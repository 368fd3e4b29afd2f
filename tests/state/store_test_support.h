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
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            lines().append(message);
        });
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

// Holds the one clock at a given time while it lives.
class FixedClock {
public:
    explicit FixedClock(DateTime time) : m_time(std::make_shared<DateTime>(time))
    {
        auto shared = m_time;
        setClock([shared]() { return *shared; });
    }
    ~FixedClock() { setClock({}); }
    void set(DateTime time) { *m_time = time; }
    void advanceSeconds(qint64 s) { *m_time = m_time->addSeconds(s); }

private:
    std::shared_ptr<DateTime> m_time;
};

} // namespace velmora::testing
