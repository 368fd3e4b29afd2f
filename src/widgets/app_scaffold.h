#pragma once
// The frame of every regular page: app bar, page content over the lane
// background, the footer strip and, on admin devices, the bottom section
// navigation.
#include <QWidget>
#include <optional>

#include "screens/app_routes.h"

namespace velmora {

class AppAppBar;
class AppIconButton;

// The bottom navigation's destination for a section: rules and about count
// as settings; new-match pages have none.
std::optional<int> navigationIndexFor(AppSection section);
AppSection sectionForDestination(int index);

class AppNavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit AppNavigationBar(int selected, QWidget* parent = nullptr);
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
};

// What the frame reads from the store.
struct ScaffoldFacts {
    std::optional<QString> clubName; // trimmed, absent when blank
    bool scorerTablet = false;
    bool kioskUnlocked = false;
};

class AppScaffold : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        AppSection section = AppSection::home;
        QWidget* body = nullptr;
        QList<QWidget*> actions;
        bool showNavigation = false;
        bool showAppBar = true;
    };

    explicit AppScaffold(Options options, QWidget* parent = nullptr);

    // Rebuilds the parts that follow the store: club name, navigation and
    // the tablet's padlock.
    void refresh(const ScaffoldFacts& facts);

    // Goes to the section's page, leaving it the only page, unless the page
    // that holds `from` already is that section's route.
    static void goToSection(QWidget* from, AppSection section);

    AppAppBar* appBar() const { return m_appBar; }
    AppNavigationBar* navigationBar() const { return m_navigation; }
    AppIconButton* adminAccessButton() const { return m_adminAccess; }

signals:
    // The tablet's padlock was pressed.
    void adminAccessRequested();

private:
    Options m_options;
    AppAppBar* m_appBar = nullptr;
    AppNavigationBar* m_navigation = nullptr;
    AppIconButton* m_adminAccess = nullptr;
};

} // namespace velmora
