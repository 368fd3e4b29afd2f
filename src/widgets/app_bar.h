#pragma once
// The page chrome: the app bar with the club lockup and the live clock.
#include <QDateTime>
#include <QWidget>
#include <optional>

#include "models/date_time.h"

class QTimer;

namespace velmora {

class AppLocalizations;

class AppIconButton;
class ElidingLabel;

// "Sunday,  December 13, 2026 | 4:38 PM": English names, two spaces after
// the weekday's comma, a 12-hour clock.
QString formatLiveClock(const QDateTime& time);

// The date and time line of the clock it is given, refreshed every 30
// seconds while shown, on each minute's turn and whenever it is shown.
class LiveClockHeader : public QWidget {
    Q_OBJECT
public:
    explicit LiveClockHeader(bool compact, WallClock clock = {}, QWidget* parent = nullptr);
    bool isCompact() const { return m_compact; }
    QString text() const { return m_text; }
    // Reads the clock again (the timers do this every 30 s and on the minute).
    void tick();
    // How long until the clock's next minute begins, in ms.
    int msecsToNextMinute() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QFont clockFont() const;
    bool m_compact;
    WallClock m_source;
    QString m_text;
    QTimer* m_timer;
    QTimer* m_minuteTimer;
};

// The club's name as the large title, scaled down as a whole to fit one line
// (its descenders too). Compact: the title of a one-line bar, smaller.
class ClubTitleLockup : public QWidget {
    Q_OBJECT
public:
    explicit ClubTitleLockup(const QString& clubName, QWidget* parent = nullptr);
    void setClubName(const QString& clubName);
    QString clubName() const { return m_name; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // The pixel size the name is drawn at with room to spare.
    qreal naturalPixelSize() const;
    // The pixel size the name is drawn at in the current width.
    qreal fittedPixelSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_compact = false;
};

class AppAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 56;
    static constexpr int kSubheaderHeight = 42;
    // In a window lower than this the branded bar is one line: the club's
    // name smaller, the page title beside it and the clock at the left.
    static constexpr int kCompactBelowHeight = 700;

    // The clocks show the time of `clock` (the store's, when there is one).
    AppAppBar(const AppLocalizations& texts, const QString& title,
              const std::optional<QString>& clubName = std::nullopt, const QList<QWidget*>& actions = {},
              WallClock clock = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setClubName(const std::optional<QString>& clubName);
    // Replaces the actions; the bar owns them.
    void setActions(const QList<QWidget*>& actions);
    void setCanGoBack(bool canGoBack);

    bool showsClubBrand() const;
    // One line instead of the title over the subheader (a low window).
    bool isCompact() const { return m_compact; }
    QString title() const { return m_title; }
    // The clock in the bar, or nullptr when it shows none (a narrow window
    // with a club name).
    LiveClockHeader* visibleClock() const;
    QWidget* actionsArea() const { return m_actions; }
    AppIconButton* backButton() const { return m_back; }
    ClubTitleLockup* lockup() const { return m_lockup; }

    QSize sizeHint() const override;

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void followWindowHeight();
    void relayoutCompact(int leading);

    QString m_title;
    std::optional<QString> m_clubName;
    AppIconButton* m_back;
    QWidget* m_actions;
    QList<QWidget*> m_actionWidgets;
    // Without the club brand: the page title over the regular clock.
    QWidget* m_plainTitle;
    ElidingLabel* m_plainTitleText;
    LiveClockHeader* m_clock;
    // With it: the lockup, and the subheader's title and compact clock.
    ClubTitleLockup* m_lockup;
    ElidingLabel* m_subheaderTitle;
    LiveClockHeader* m_compactClock;
    bool m_compact = false;
    QWidget* m_watchedWindow = nullptr;
};

} // namespace velmora
