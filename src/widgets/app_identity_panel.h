#pragma once
// The product identity block of the about pages.
#include <QWidget>
#include <optional>

#include "models/date_time.h"

class QLabel;

namespace velmora {

class AppLocalizations;

// The product identity block: logo, name, version, update action, notice.
class AppIdentityPanel : public QWidget {
    Q_OBJECT
public:
    // The notice's year is the clock's (the store's, when there is one).
    explicit AppIdentityPanel(const AppLocalizations& texts, const std::optional<QString>& versionLabel = std::nullopt,
                              QWidget* updateAction = nullptr, WallClock clock = {}, QWidget* parent = nullptr);
    // Shown only when not blank.
    void setVersionLabel(const std::optional<QString>& versionLabel);
    QLabel* versionText() const { return m_version; }
    QLabel* noticeText() const { return m_notice; }
    // Rereads the calendar year for the notice.
    void refreshNotice();

    QString noticeFor(int year) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const AppLocalizations& m_texts;
    WallClock m_clock;
    QLabel* m_version;
    QWidget* m_versionGap;
    QLabel* m_notice;
};

} // namespace velmora
