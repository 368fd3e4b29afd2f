#pragma once
// The first-run pages of a device that holds no club: an introduction in
// three pages, and on the last one the three ways to get going: create a
// club here, add this device to a club with a setup code, or restore a
// backup.
#include <QList>
#include <qcoro/qcorotask.h>

#include "screens/general/welcome_view.h"
#include "screens/shell/view_screen.h"
#include "widgets/swipe_pager.h"

class QAbstractButton;
class QLabel;

namespace velmora {

class WelcomeTexts;

class AppIdentityPanel;
class PairingCodeScreen;

class WelcomeScreen : public ViewScreen<WelcomeView, WelcomeTexts> {
    Q_OBJECT
public:
    explicit WelcomeScreen(const ViewContext& context, QWidget* parent = nullptr);
    ~WelcomeScreen() override;

    static constexpr int kLastPage = 2;
    static constexpr int kWideWidth = 900;

    int currentPage() const { return m_currentPage; }
    bool isWide() const { return m_wide; }
    SwipePager* pager() const { return m_pager; }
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

private:
    WelcomeView build() override;
    void apply(const WelcomeView* old, const WelcomeView& view) override;
    void openClubSetup();
    QCoro::Task<> scanProvisioningQr();
    QCoro::Task<> restoreBackup();
    void setCurrentPage(int index);
    void updateFooter();
    void updateWidth();

    struct Parts;
    std::unique_ptr<Parts> m_parts;
    int m_currentPage = 0;
    bool m_wide = false;
    SwipePager* m_pager = nullptr;
    QAbstractButton* m_skip = nullptr;
    QLabel* m_unreadable = nullptr;
    AppIdentityPanel* m_identity = nullptr;
};

} // namespace velmora
