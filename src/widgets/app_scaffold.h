#pragma once
// The frame of every regular page: app bar, page content over the lane
// background, the footer strip and, on admin devices, the bottom section
// navigation. Given the view context it follows the store by itself: the
// club name, the scorer tablet's padlock with its admin access sheet and
// the link indicator.
#include <QWidget>
#include <optional>

#include "models/date_time.h"
#include "widgets/app_section.h"
#include "widgets/store_view.h"

namespace velmora {

class AppAppBar;
class AppIconButton;
class HostLinkIndicator;

// The bottom navigation's destination for a section: rules and about count
// as settings; new-match pages have none.
std::optional<int> navigationIndexFor(AppSection section);
AppSection sectionForDestination(int index);

class AppNavigationBar : public QWidget {
    Q_OBJECT
public:
    AppNavigationBar(int selected, QStringList labels, QWidget* parent = nullptr);
    int selected() const { return m_selected; }
    void setSelected(int index);
    QRect destinationRect(int index) const;
    QSize sizeHint() const override { return {400, 80}; }

signals:
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_selected;
    QStringList m_labels;
};

// What the frame reads from the store.
struct ScaffoldFacts {
    std::optional<QString> clubName; // trimmed, absent when blank
    bool scorerTablet = false;
    bool kioskUnlocked = false;
    bool hostLink = false; // the store reports a host link
};

class AppScaffold : public StoreView {
    Q_OBJECT
public:
    struct Options {
        // Without a store the frame shows what applyFacts() gives it.
        ViewContext context;
        QString title;
        AppSection section = AppSection::home;
        QWidget* body = nullptr;
        QList<QWidget*> actions;
        bool showNavigation = false;
        bool showAppBar = true;
        // Without a store: the clock the app bar shows.
        WallClock clock;
    };

    explicit AppScaffold(Options options, QWidget* parent = nullptr);

    // Updates the parts that follow the store: club name, navigation, the
    // link indicator and the tablet's padlock.
    void applyFacts(const ScaffoldFacts& facts);

    // Goes to the section's page (its route from the context's shell),
    // leaving it the only page, unless this page already is that route.
    void goToSection(AppSection section);

    AppAppBar* appBar() const { return m_appBar; }
    AppNavigationBar* navigationBar() const { return m_navigation; }
    AppIconButton* adminAccessButton() const { return m_adminAccess; }
    HostLinkIndicator* hostLinkIndicator() const { return m_hostLink; }

signals:
    // The tablet's padlock was pressed (the context's shell, when there is
    // one, opens the admin access sheet too).
    void adminAccessRequested();

protected:
    void refresh() override;
    void showEvent(QShowEvent* event) override;

private:
    // The back arrow shows whenever the page can go back.
    void updateBackArrow();

    Options m_options;
    AppAppBar* m_appBar = nullptr;
    HostLinkIndicator* m_hostLink = nullptr;
    AppNavigationBar* m_navigation = nullptr;
    AppIconButton* m_adminAccess = nullptr;
};

} // namespace velmora
