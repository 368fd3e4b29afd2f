#pragma once
// Transient notices at the foot of the main window: one at a time, each
// for four seconds, the rest queued in the order they were asked for. A
// notice sits above the page's footer strip and bottom navigation when it
// shows them, and covers none of the page's controls where there is room:
// it moves up or aside from them. Where there is none, it moves out of the
// pointer's way while the pointer is over it; taps always pass through it
// to whatever lies under it.
#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <chrono>
#include <optional>

namespace velmora {

class NoticeHost : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    // The notice floats over `host`, centred near its bottom edge or above
    // the bottom navigation of the page on show.
    explicit NoticeHost(QWidget* host, std::chrono::milliseconds duration = kDefaultDuration);

    // The notice host of the window that holds `widget` (nullptr when none).
    static NoticeHost* of(const QWidget* widget);

    void showNotice(const QString& text);
    // Ends the notice on screen now; the next queued one follows.
    void dismissCurrent();

    QString currentText() const { return m_showing ? text() : QString(); }
    // Whether the notice on show lies over one of the page's controls (only
    // where the page leaves no room for it).
    bool coversControl() const { return m_coversControl; }
    QStringList pendingTexts() const { return m_queue; }
    std::chrono::milliseconds duration() const { return m_duration; }

signals:
    void noticeShown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNext();
    void place();
    // Where a notice of `noticeHeight` ends: above the bar it keeps clear
    // of when one shows, else above the host's bottom edge.
    int noticeBottom(int noticeHeight) const;
    // The shown part of every control on the host, in the host's frame.
    QList<QRect> controlAreas() const;
    // Between the two places the pointer decides, when there are two.
    void followPointer();
    void placeAgainLater();

    QPointer<QWidget> m_host;
    // Where the notice stands, and where it stands aside to while the
    // pointer is over it (only when it covers a control).
    QRect m_home;
    std::optional<QRect> m_aside;
    bool m_coversControl = false;
    // The pointer, in the host's frame, while it is over the window.
    std::optional<QPoint> m_pointer;
    QPointer<QObject> m_watchedWindow;
    bool m_watchingPages = false;
    std::chrono::milliseconds m_duration;
    QTimer m_timer;
    QStringList m_queue;
    bool m_showing = false;
};

} // namespace velmora
