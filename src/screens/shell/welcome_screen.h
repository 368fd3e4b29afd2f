#pragma once
// The first-run pages of a device that holds no club: an introduction in
// three pages, and on the last one the three ways to get going: create a
// club here, add this device to a club with a setup code, or restore a
// backup.
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "screens/shell/screen_base.h"

class QAbstractButton;
class QLabel;
class QVariantAnimation;

namespace velmora {

class AppIdentityPanel;
class PairingCodeScreen;

// Three pages side by side, one shown; animated page changes and swipes.
// A page counts as reached when an animation or a swipe settles on it.
class WelcomePager : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePager(const QList<QWidget*>& pages, QWidget* parent = nullptr);

    int count() const { return int(m_pages.size()); }
    // The page the pager rests on (or last rested on while it moves).
    int page() const { return m_page; }
    bool isAnimating() const;
    void animateToPage(int index);
    QWidget* pageWidget(int index) const { return m_pages.value(index); }

    static constexpr int kAnimationMs = 240;

signals:
    void pageReached(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setOffset(qreal offset);
    void settle(int index);

    QList<QWidget*> m_pages;
    QVariantAnimation* m_animation;
    qreal m_offset = 0; // in pages
    int m_page = 0;
    int m_target = 0;
    std::optional<QPointF> m_dragStart;
    qreal m_dragOffset = 0;
};

class WelcomeScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit WelcomeScreen(const ViewContext& context, QWidget* parent = nullptr);
    ~WelcomeScreen() override;

    static constexpr int kLastPage = 2;
    static constexpr int kWideWidth = 900;

    int currentPage() const { return m_currentPage; }
    bool isWide() const { return m_wide; }
    WelcomePager* pager() const { return m_pager; }
    QAbstractButton* skipIntroButton() const { return m_skip; }
    // The footer's buttons for the current page, left to right.
    QList<QAbstractButton*> footerButtons() const;
    QAbstractButton* footerButton(const QString& objectName) const;
    // Whether the unreadable-data notice is shown; its label.
    QLabel* unreadableNotice() const { return m_unreadable; }
    AppIdentityPanel* identityPanel() const { return m_identity; }
    // The active dot's index.
    int activeDot() const;

    void nextPage();
    void previousPage();
    void jumpToLastPage();

protected:
    void refresh() override;

private:
    void openClubSetup();
    QCoro::Task<> scanProvisioningQr();
    QCoro::Task<> restoreBackup();
    void setCurrentPage(int index);
    void updateFooter();
    void updateWidth();
    void updateStartPage();

    struct Parts;
    std::unique_ptr<Parts> m_parts;
    int m_currentPage = 0;
    bool m_wide = false;
    WelcomePager* m_pager = nullptr;
    QAbstractButton* m_skip = nullptr;
    QLabel* m_unreadable = nullptr;
    AppIdentityPanel* m_identity = nullptr;
};

} // namespace velmora
