// The program as its user meets it, timed from outside: the Release `velmora`
// on a virtual X display of its own (Xvfb, 1600 x 1000, the window at its
// default size), in a home folder of its own with a private keyring
// (tools/with-keyring.sh) and a data folder holding a club of 2,000 finished
// matches, written there before with the program's own record key.
//   clicks   a left click sent with XTest on each destination of the bottom
//            navigation in turn (Club, History, Settings, Home, ...), timed
//            from the press to the first change of the window's picture on
//            the X server (XDamage): first_ms; and to the last change before
//            the picture stays still for 300 ms: done_ms. The first three
//            clicks open pages not seen yet, the others pages seen before.
//   start    process start to the window's first painted picture, with an
//            empty data folder and with the 2,000-match club (each start a
//            new process; the club's load may go on after its first frame).
// Prints p50 / p95 / max per target and the load average before and after.
// Goals: a page change under 100 ms p95 from the click, under 50 ms to a
// page seen before; the start with the club under 1 s.
//
//   click_to_screen_bench [--velmora PATH] [--clicks N] [--starts N] [--matches N] [--shots DIR]
//
// Run by hand on a Release tree, e.g. `taskset -c 0,1 build-rel/bench/click_to_screen_bench`;
// it picks its own display number (Xvfb -displayfd) and free ports.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../tests/data/storage_club_fixture.h"
#include "../tests/programs/loopback_http.h"
#include "../tests/test_build_settings.h"
#include "bench_support.h"
#include "data/persistence/local_database.h"
#include "data/platform/app_environment.h"
#include "data/security/record_key_store.h"

using namespace velmora;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return QString::fromLatin1(parts.mid(0, 3).join(' '));
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(p * double(samples.size() - 1) + 0.5))];
}

void printRow(const char* name, const std::vector<double>& samples)
{
    if (samples.empty()) {
        std::printf("  %-28s no samples\n", name);
        return;
    }
    std::printf("  %-28s n=%3zu  p50 %7.1f  p95 %7.1f  max %7.1f ms\n", name, samples.size(), percentile(samples, 0.5),
                percentile(samples, 0.95), *std::max_element(samples.begin(), samples.end()));
}

// ---- The seed: the club written with the program's own record key ------------------

QCoro::Task<> seedClub(int matches, int syncPort, int tvPort)
{
    AppSnapshot club = testing::makeClub(matches);
    club.deviceAccess.mode = DeviceMode::admin;
    club.deviceAccess.deviceId = QStringLiteral("device-admin");
    club.applicationSettings.syncPort = syncPort;
    club.applicationSettings.tvDisplayPort = tvPort;
    LocalDatabase db(QString(), std::make_shared<SecureRecordKeyStore>());
    co_await db.saveSnapshot(club);
    co_await db.close();
}

int seedMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's names: its data folder is found the same way.
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    AppEnvironment environment;
    environment.build = testing::buildSettingsOfThisBuild();
    environment.apply();
    try {
        bench::run(seedClub(atoi(argv[2]), atoi(argv[3]), atoi(argv[4])));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seed failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

// Xlib's macros (None, Bool, Status, DeviceMode, ...) meet the names above:
// included after the code that uses those.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

namespace {

// ---- The X display ----------------------------------------------------------------

class Display_ {
public:
    bool open()
    {
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            return false;
        // A window can be gone by the time its damage is asked for (the
        // program's short-lived windows, a program that ended): Xlib's
        // default handler would end this program for it.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_dpy, &event, &error, &major, &minor))
            return false;
        if (!XDamageQueryExtension(m_dpy, &m_damageEvent, &error))
            return false;
        XDamageQueryVersion(m_dpy, &major, &minor);
        m_root = DefaultRootWindow(m_dpy);
        // New top-level windows are told as they are made and shown.
        XSelectInput(m_dpy, m_root, SubstructureNotifyMask);
        XSync(m_dpy, False);
        return true;
    }
    ~Display_()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }

    // Forgets windows of a program that has ended.
    void reset()
    {
        m_watched.clear();
        m_window = 0;
        drain(0);
    }

    // Waits up to `timeoutMs` for the program's first painted picture: a
    // change to a top-level window named "velmora" by its class.
    std::optional<double> waitFirstPicture(Clock::time_point start, int timeoutMs)
    {
        std::optional<double> at;
        const auto deadline = start + std::chrono::milliseconds(timeoutMs);
        while (!at && Clock::now() < deadline) {
            if (!next(deadline))
                continue;
            if (m_last.type == m_damageEvent + XDamageNotify) {
                const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&m_last);
                if (isProgramWindow(damage->drawable)) {
                    m_window = damage->drawable;
                    at = msSince(start);
                }
            }
        }
        return at;
    }

    // Waits until the window's picture has not changed for `quietMs`;
    // false when it kept changing past `timeoutMs`.
    bool waitQuiet(int quietMs, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            const auto quietEnd = Clock::now() + std::chrono::milliseconds(quietMs);
            bool changed = false;
            while (!changed && next(quietEnd))
                changed = isDamageOf(m_window);
            if (!changed)
                return true;
        }
        return false;
    }

    struct Timed {
        std::optional<double> firstMs, doneMs;
    };

    // A left click at (x, y) of the window: from the press to its first
    // change, and to its last before `quietMs` without one.
    Timed click(int x, int y, int quietMs, int timeoutMs)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_dpy, m_window, m_root, x, y, &rootX, &rootY, &child);
        // The pointer is moved first and any hover repaint let pass.
        XTestFakeMotionEvent(m_dpy, -1, rootX, rootY, CurrentTime);
        XSync(m_dpy, False);
        waitQuiet(100, 2000);
        Timed timed;
        const Clock::time_point pressed = Clock::now();
        XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
        XFlush(m_dpy);
        const auto deadline = pressed + std::chrono::milliseconds(timeoutMs);
        while (!timed.firstMs && Clock::now() < deadline)
            if (next(deadline) && isDamageOf(m_window))
                timed.firstMs = timed.doneMs = msSince(pressed);
        if (!timed.firstMs)
            return timed;
        for (;;) {
            const auto quietEnd = Clock::now() + std::chrono::milliseconds(quietMs);
            bool changed = false;
            while (!changed && next(quietEnd))
                if (isDamageOf(m_window)) {
                    changed = true;
                    timed.doneMs = msSince(pressed);
                }
            if (!changed || Clock::now() > deadline)
                break;
        }
        return timed;
    }

    QSize windowSize() const
    {
        XWindowAttributes attributes{};
        if (!m_window || !XGetWindowAttributes(m_dpy, m_window, &attributes))
            return {};
        return QSize(attributes.width, attributes.height);
    }

    // The window's picture, for a person to look at.
    bool savePicture(const QString& path) const
    {
        const QSize size = windowSize();
        XImage* image =
            XGetImage(m_dpy, m_window, 0, 0, unsigned(size.width()), unsigned(size.height()), AllPlanes, ZPixmap);
        if (!image)
            return false;
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                picture.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xff000000u);
        XDestroyImage(image);
        return picture.save(path);
    }

    // Waits until the bottom `rows` of the picture differ from `from`: the
    // splash, which has no navigation, has given way to the first page.
    std::optional<double> waitBottomChange(quint64 from, int rows, Clock::time_point start, int timeoutMs)
    {
        const auto deadline = start + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            if (next(deadline) && isDamageOf(m_window) && pictureSum(rows) != from)
                return msSince(start);
        }
        return std::nullopt;
    }

    // A checksum of the window's picture, or of its bottom `rows`.
    quint64 pictureSum(int rows = 0) const
    {
        const QSize size = windowSize();
        const int top = rows > 0 ? std::max(0, size.height() - rows) : 0;
        XImage* image = XGetImage(m_dpy, m_window, 0, top, unsigned(size.width()), unsigned(size.height() - top),
                                  AllPlanes, ZPixmap);
        if (!image)
            return 0;
        quint64 sum = 1469598103934665603ull;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; x += 3)
                sum = (sum ^ XGetPixel(image, x, y)) * 1099511628211ull;
        XDestroyImage(image);
        return sum;
    }

private:
    // The next event, waiting until `until`; false when none came.
    bool next(Clock::time_point until)
    {
        while (!XPending(m_dpy)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
            ::poll(&fd, 1, int(std::min<long long>(left, 50)));
        }
        XNextEvent(m_dpy, &m_last);
        if (m_last.type == CreateNotify) {
            watch(m_last.xcreatewindow.window);
        } else if (m_last.type == m_damageEvent + XDamageNotify) {
            const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&m_last);
            XDamageSubtract(m_dpy, damage->damage, 0, 0);
        }
        return true;
    }

    void drain(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (next(end)) {
        }
    }

    bool isDamageOf(Window window) const
    {
        return m_last.type == m_damageEvent + XDamageNotify
               && reinterpret_cast<const XDamageNotifyEvent*>(&m_last)->drawable == window;
    }

    // Every new top-level window is watched from its making, so its first
    // picture is not missed; its class is read when it changes.
    void watch(Window window)
    {
        XDamageCreate(m_dpy, window, XDamageReportRawRectangles);
        m_watched.push_back(window);
    }

    bool isProgramWindow(Window window) const
    {
        XClassHint hint{};
        if (!XGetClassHint(m_dpy, window, &hint))
            return false;
        const bool ours = (hint.res_name && strcasestr(hint.res_name, "velmora"))
                          || (hint.res_class && strcasestr(hint.res_class, "velmora"));
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
        XWindowAttributes attributes{};
        return ours && XGetWindowAttributes(m_dpy, window, &attributes) && attributes.map_state == IsViewable
               && attributes.width > 200;
    }

    ::Display* m_dpy = nullptr;
    Window m_root = 0;
    Window m_window = 0;
    int m_damageEvent = 0;
    XEvent m_last{};
    std::vector<Window> m_watched;
};

// ---- The program -------------------------------------------------------------------

// One `velmora` in the data folder `dataHome` (its XDG_DATA_HOME).
class Program {
public:
    Program(const QString& velmora, const QString& dataHome, const QString& log)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("VELMORA_LOOPBACK"), QStringLiteral("1"));
        env.remove(QStringLiteral("VELMORA_TEST"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(log, QIODevice::Append);
        m_process.setStandardErrorFile(log, QIODevice::Append);
        started = Clock::now();
        m_process.start(velmora, {});
        m_process.waitForStarted();
    }
    ~Program()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Clock::time_point started;

private:
    QProcess m_process;
};

struct Options {
    QString velmora;
    int clicks = 96;
    int starts = 5;
    int matches = 2000;
    QString shots; // where the first pictures of each page go, if anywhere
};

// Inside the private keyring's session: seeds the club, then times.
int insideMain(const Options& options, const QString& root)
{
    int argc = 1;
    char name[] = "click_to_screen_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Display_ display;
    if (!display.open()) {
        std::fprintf(stderr, "error: no X display with XTest and XDamage\n");
        return 1;
    }
    const QString log = QDir(root).filePath(QStringLiteral("velmora.log"));
    const QString clubHome = QDir(root).filePath(QStringLiteral("club-data"));
    QDir().mkpath(clubHome);
    {
        QProcess seed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), clubHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        seed.setProcessEnvironment(env);
        seed.setProcessChannelMode(QProcess::ForwardedChannels);
        seed.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--seed"), QString::number(options.matches),
                    QString::number(loopback::freePort(false)), QString::number(loopback::freePort(false))});
        if (!seed.waitForFinished(600000) || seed.exitCode() != 0) {
            std::fprintf(stderr, "error: the club could not be written\n");
            return 1;
        }
    }
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);

    // Start-up: a new process each time.
    constexpr int kBarHeight = 80;
    std::vector<double> emptyStart, clubStart, clubHome_;
    for (int i = 0; i < options.starts * 2; ++i) {
        const bool club = i % 2 == 1;
        const QString home = club ? clubHome : QDir(root).filePath(QStringLiteral("empty-%1").arg(i));
        QDir().mkpath(home);
        display.reset();
        Program program(options.velmora, home, log);
        const std::optional<double> first = display.waitFirstPicture(program.started, 60000);
        if (!first) {
            std::fprintf(stderr, "error: no picture from the program (log: %s)\n", qPrintable(log));
            return 1;
        }
        (club ? clubStart : emptyStart).push_back(*first);
        if (club) {
            // The splash (at least 1 s) until the club's home page shows.
            display.waitQuiet(200, 5000);
            if (const std::optional<double> home =
                    display.waitBottomChange(display.pictureSum(kBarHeight), kBarHeight, program.started, 120000))
                clubHome_.push_back(*home);
        }
        display.waitQuiet(1000, 30000);
    }

    // Clicks: one program over the club.
    display.reset();
    Program program(options.velmora, clubHome, log);
    if (!display.waitFirstPicture(program.started, 60000)) {
        std::fprintf(stderr, "error: no picture from the program (log: %s)\n", qPrintable(log));
        return 1;
    }
    // The splash holds until the club has loaded: wait for the home page.
    display.waitQuiet(200, 5000);
    if (!display.waitBottomChange(display.pictureSum(kBarHeight), kBarHeight, program.started, 120000)) {
        std::fprintf(stderr, "error: the home page never showed (log: %s)\n", qPrintable(log));
        return 1;
    }
    display.waitQuiet(1500, 60000);
    if (!options.shots.isEmpty())
        display.savePicture(QDir(options.shots).filePath(QStringLiteral("start.png")));
    const QSize size = display.windowSize();
    const char* const names[] = {"home", "club", "history", "settings"};
    std::vector<double> firstOf[4], againOf[4], doneOf[4], firstAll, againAll, all, doneAll;
    int unchanged = 0;
    for (int n = 0; n < options.clicks; ++n) {
        const int destination = (n + 1) % 4;
        const int x = size.width() / 4 * destination + size.width() / 8;
        const int y = size.height() - kBarHeight + 28;
        const quint64 before = display.pictureSum();
        const Display_::Timed timed = display.click(x, y, 300, 10000);
        if (!timed.firstMs) {
            std::fprintf(stderr, "error: click %d on %s changed nothing in 10 s\n", n, names[destination]);
            return 1;
        }
        if (display.pictureSum() == before)
            ++unchanged;
        if (!options.shots.isEmpty() && n < 4)
            display.savePicture(
                QDir(options.shots)
                    .filePath(QStringLiteral("%1-%2.png").arg(n).arg(QLatin1String(names[destination]))));
        const bool seen = n >= 3;
        (seen ? againOf : firstOf)[destination].push_back(*timed.firstMs);
        doneOf[destination].push_back(*timed.doneMs);
        (seen ? againAll : firstAll).push_back(*timed.firstMs);
        all.push_back(*timed.firstMs);
        doneAll.push_back(*timed.doneMs);
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    std::printf("window %dx%d, %d matches, %d clicks (%d left the picture as it was)\n", size.width(), size.height(),
                options.matches, options.clicks, unchanged);
    std::printf("click to first change of the window's picture:\n");
    printRow("any click", all);
    printRow("page not seen before", firstAll);
    printRow("page seen before", againAll);
    for (int i = 0; i < 4; ++i) {
        printRow((std::string(names[i]) + " seen before").c_str(), againOf[i]);
        if (!firstOf[i].empty())
            printRow((std::string(names[i]) + " first").c_str(), firstOf[i]);
    }
    std::printf("click to the last change before 300 ms still:\n");
    printRow("any click", doneAll);
    for (int i = 0; i < 4; ++i)
        printRow(names[i], doneOf[i]);
    std::printf("process start to first picture:\n");
    printRow("empty data folder", emptyStart);
    printRow((std::to_string(options.matches) + "-match club").c_str(), clubStart);
    std::printf("process start to the club's home page (after the splash of at least 1 s):\n");
    printRow((std::to_string(options.matches) + "-match club").c_str(), clubHome_);
    return 0;
}

// Starts Xvfb on a display number it picks itself; the number, or -1.
int startXvfb(pid_t* pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    *pid = fork();
    if (*pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::stoi(number);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--seed") == 0)
        return seedMain(argc, argv);
    Options options;
    QString inside;
    QString keyring = QStringLiteral(VELMORA_SOURCE_DIR "/tools/with-keyring.sh");
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (flag == "--velmora")
            options.velmora = value;
        else if (flag == "--clicks")
            options.clicks = value.toInt();
        else if (flag == "--starts")
            options.starts = value.toInt();
        else if (flag == "--matches")
            options.matches = value.toInt();
        else if (flag == "--shots")
            options.shots = value;
        else if (flag == "--inside")
            inside = value;
        else {
            std::fprintf(stderr, "usage: %s [--velmora PATH] [--clicks N] [--starts N] [--matches N] [--shots DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!inside.isEmpty())
        return insideMain(options, inside);

    if (options.velmora.isEmpty()) {
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        options.velmora = QFileInfo(QString::fromLocal8Bit(self, int(std::max<ssize_t>(n, 0))))
                              .dir()
                              .filePath(QStringLiteral("../bin/velmora"));
    }
    if (!QFileInfo(options.velmora).isExecutable()) {
        std::fprintf(stderr, "no velmora program at %s (--velmora PATH)\n", qPrintable(options.velmora));
        return 1;
    }
    // A home of its own: the private keyring, the data folders and the log.
    QTemporaryDir root;
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString home = root.filePath(QStringLiteral("home"));
    for (const char* sub : {"", "/.config", "/.local/share", "/.cache"})
        QDir().mkpath(home + QLatin1String(sub));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    pid_t xvfb = 0;
    const int display = startXvfb(&xvfb);
    if (display < 0) {
        std::fprintf(stderr, "Xvfb did not start (install xvfb)\n");
        return 1;
    }
    std::printf("display :%d\n", display);
    std::fflush(stdout);
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("HOME", qPrintable(home), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home + QStringLiteral("/.config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home + QStringLiteral("/.local/share")), 1);
    setenv("XDG_CACHE_HOME", qPrintable(home + QStringLiteral("/.cache")), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(runtime), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("VELMORA_TEST");

    // This program again inside the keyring's private session.
    const pid_t child = fork();
    if (child == 0) {
        const std::string self = "/proc/self/exe";
        char target[4096] = {};
        const ssize_t n = readlink(self.c_str(), target, sizeof target - 1);
        target[std::max<ssize_t>(n, 0)] = 0;
        const QByteArray velmora = options.velmora.toLocal8Bit();
        const QByteArray rootPath = root.path().toLocal8Bit();
        const QByteArray shots =
            options.shots.isEmpty() ? QByteArray("") : QDir(options.shots).absolutePath().toLocal8Bit();
        const std::string clicks = std::to_string(options.clicks), starts = std::to_string(options.starts),
                          matches = std::to_string(options.matches);
        execl("/bin/bash", "bash", qPrintable(keyring), target, "--velmora", velmora.constData(), "--clicks",
              clicks.c_str(), "--starts", starts.c_str(), "--matches", matches.c_str(), "--shots", shots.constData(),
              "--inside", rootPath.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
