#pragma once
// One way to time a screen as its user sees it, on the offscreen platform:
// the clocks start before the change (a store command, a remote change
// through the binding, a click or a key), the event loop runs until the
// window has nothing left to do (no posted update, layout, queued call or
// deferred delete), and the clocks stop at the end of the last pass that
// flushed the window's backing store. The flushed picture is then compared
// with one painted afresh after a full settle: a screen that shows a stale
// frame fails its benchmark instead of only looking fast.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <qcoro/qcorotask.h>
#include <time.h>
#include <vector>

#include "bench_support.h"
#include "data/async/background.h"
#include "data/persistence/local_database.h"

namespace velmora::bench {

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double percentileOf(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5))];
}

// Watches what the event loop delivers: work still to do, and the window's
// repaints (an update request to a top-level widget paints and flushes it).
class EventWatch : public QObject {
public:
    EventWatch() { qApp->installEventFilter(this); }
    ~EventWatch() override { qApp->removeEventFilter(this); }
    int work = 0;
    int flushes = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::UpdateRequest:
            if (auto* widget = qobject_cast<QWidget*>(target); widget && widget->isWindow())
                ++flushes;
            ++work;
            break;
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::MetaCall:
        case QEvent::DeferredDelete:
        case QEvent::PolishRequest:
        case QEvent::Polish:
        case QEvent::Paint: ++work; break;
        default: break;
        }
        return false;
    }
};

// The window's picture as its backing store holds it, in device pixels.
// The offscreen platform's window grab cuts the picture to the window's
// logical size, so above 1x it showed only the top-left part.
inline QImage windowPicture(QWidget* window)
{
    if (QBackingStore* store = window->backingStore())
        if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image) {
            // A deep copy: the device shares the platform's pixels.
            QImage picture = static_cast<const QImage*>(device)->copy().convertToFormat(QImage::Format_RGB32);
            picture.setDevicePixelRatio(1);
            return picture;
        }
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

struct ScreenSample {
    double wallMs = 0;
    double cpuMs = 0;
    int flushes = 0;
};

// Runs the event loop until a pass delivers no work; returns the flushes.
inline int runUntilIdle(EventWatch& watch, const std::function<void(bool worked, bool flushed)>& afterPass = {})
{
    int flushes = 0;
    for (int idle = 0; idle < 2;) {
        const int work = watch.work, before = watch.flushes;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const bool flushed = watch.flushes != before;
        flushes += watch.flushes - before;
        if (afterPass)
            afterPass(watch.work != work, flushed);
        idle = watch.work == work ? idle + 1 : 0;
    }
    return flushes;
}

// Settles everything: the event loop, the saves on the database threads and
// the image work on Qt's pool, until nothing more arrives.
inline void settleAll(EventWatch& watch)
{
    for (int round = 0; round < 3; ++round) {
        runUntilIdle(watch);
        QThreadPool::globalInstance()->waitForDone();
        backgroundThreadPool()->waitForDone();
        databaseThreadPool()->waitForDone();
    }
    runUntilIdle(watch);
}

class ScreenTiming {
public:
    // `window` is the shown top-level widget whose picture is timed.
    explicit ScreenTiming(QWidget* window) : m_window(window)
    {
        // A blinking text cursor would change the picture between grabs.
        QApplication::setCursorFlashTime(0);
        settle();
    }

    QImage picture() const { return windowPicture(m_window); }

    void settle() { settleAll(m_watch); }

    // Times one change: `start` begins it; when `arrived` is given the loop
    // also waits (without spinning) until it holds, e.g. a remote change that
    // comes over the network. The picture is checked afterwards by `verify`.
    ScreenSample measure(const std::function<void()>& start, const std::function<bool()>& arrived = {})
    {
        ScreenSample sample;
        QElapsedTimer wall;
        const double cpu0 = threadCpuMs();
        wall.start();
        qint64 endNs = 0;
        double endCpu = cpu0;
        start();
        if (arrived)
            while (!arrived())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The end of the last pass that flushed; of the last that worked
        // when the change left the picture as it was.
        qint64 workedNs = 0;
        double workedCpu = cpu0;
        sample.flushes = runUntilIdle(m_watch, [&](bool worked, bool flushed) {
            if (flushed) {
                endNs = wall.nsecsElapsed();
                endCpu = threadCpuMs();
            } else if (worked) {
                workedNs = wall.nsecsElapsed();
                workedCpu = threadCpuMs();
            }
        });
        if (sample.flushes == 0) {
            endNs = workedNs;
            endCpu = workedCpu;
        }
        sample.wallMs = double(endNs) / 1e6;
        sample.cpuMs = endCpu - cpu0;
        m_timed = picture();
        return sample;
    }

    // The same for a command on the store: it is started by the clock and
    // run to its end after the picture has been taken.
    ScreenSample measureTask(const std::function<QCoro::Task<>()>& command)
    {
        std::optional<QCoro::Task<>> task;
        ScreenSample sample = measure([&] { task.emplace(command()); });
        run(std::move(*task));
        return sample;
    }

    // After a full settle the window painted afresh must equal the timed
    // picture; false (with the reason) when the timed frame was stale.
    bool verify(QString* why)
    {
        settle();
        m_window->repaint();
        const QImage settled = picture();
        if (const QString differences = differing(settled); !differences.isEmpty()) {
            *why = QStringLiteral("the timed picture is stale: %1 differ from the settled one").arg(differences);
            if (const QString folder = qEnvironmentVariable("VELMORA_BENCH_SHOTS"); !folder.isEmpty()) {
                m_timed.save(folder + QStringLiteral("/stale_timed.png"));
                settled.save(folder + QStringLiteral("/stale_settled.png"));
            }
            return false;
        }
        return true;
    }

    // Times and checks one iteration of a benchmark using manual time.
    bool iterate(benchmark::State& state, const std::function<void()>& start, const std::function<bool()>& arrived = {})
    {
        return record(state, measure(start, arrived));
    }
    bool iterateTask(benchmark::State& state, const std::function<QCoro::Task<>()>& command)
    {
        return record(state, measureTask(command));
    }

    // Records a sample taken by `measure` and checks its picture.
    bool record(benchmark::State& state, const ScreenSample& sample)
    {
        state.SetIterationTime(sample.wallMs / 1e3);
        m_wall.push_back(sample.wallMs);
        m_cpu.push_back(sample.cpuMs);
        m_flushes += sample.flushes;
        QString why;
        if (!verify(&why)) {
            state.SkipWithError(qPrintable(why));
            return false;
        }
        return true;
    }

    void report(benchmark::State& state) const
    {
        state.counters["wall_p50_ms"] = percentileOf(m_wall, 0.5);
        state.counters["wall_p90_ms"] = percentileOf(m_wall, 0.90);
        state.counters["wall_p95_ms"] = percentileOf(m_wall, 0.95);
        state.counters["cpu_p50_ms"] = percentileOf(m_cpu, 0.5);
        state.counters["cpu_p95_ms"] = percentileOf(m_cpu, 0.95);
        // Flushes of the window per change: 0 when nothing was repainted.
        state.counters["flushes"] = m_wall.empty() ? 0 : double(m_flushes) / double(m_wall.size());
    }
    const std::vector<double>& wallMs() const { return m_wall; }

private:
    // How many pixels differ, and where; "" when none does. A stroke
    // painted inside a partial repaint's clip may differ from the same
    // stroke painted unclipped by a few levels of antialiasing: only a
    // channel off by more than that counts.
    QString differing(const QImage& settled) const
    {
        if (settled.size() != m_timed.size())
            return QStringLiteral("the picture's size");
        constexpr int kAntialiasing = 24;
        const auto off = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) > kAntialiasing || std::abs(qGreen(a) - qGreen(b)) > kAntialiasing
                   || std::abs(qBlue(a) - qBlue(b)) > kAntialiasing;
        };
        qsizetype n = 0;
        QRect where;
        for (int y = 0; y < settled.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(settled.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(m_timed.constScanLine(y));
            for (int x = 0; x < settled.width(); ++x)
                if (a[x] != b[x] && off(a[x], b[x])) {
                    ++n;
                    where |= QRect(x, y, 1, 1);
                }
        }
        if (n == 0)
            return QString();
        return QStringLiteral("%1 pixels in %2,%3 %4x%5")
            .arg(n)
            .arg(where.x())
            .arg(where.y())
            .arg(where.width())
            .arg(where.height());
    }

    QWidget* m_window;
    EventWatch m_watch;
    QImage m_timed;
    std::vector<double> m_wall, m_cpu;
    int m_flushes = 0;
};

// The main of every screen benchmark: offscreen unless a platform is named,
// the store in test mode (in-memory database and key stores, no timers).
inline int runOffscreenBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_TEST", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace velmora::bench
