#pragma once
// Transient notices at the foot of the main window: one at a time, each
// for four seconds, the rest queued in the order they were asked for. A
// notice sits above the page's footer strip and bottom navigation when it
// shows them, and taps pass through it to whatever lies under it.
#include <QLabel>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <chrono>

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

    QPointer<QWidget> m_host;
    std::chrono::milliseconds m_duration;
    QTimer m_timer;
    QStringList m_queue;
    bool m_showing = false;
};

} // namespace velmora
