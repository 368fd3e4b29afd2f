#pragma once
// Backups and recovery for this device: export, restore, the demonstration
// club and a reset to an empty state. The changing actions are confirmed
// with the admin PIN; the store writes a recovery backup before each.
#include <qcoro/qcorotask.h>

#include "screens/settings/data_recovery_view.h"
#include "screens/shell/view_screen.h"

class QLabel;

namespace velmora {

class AppButton;
class DataRecoveryTexts;
class SectionCard;

class DataRecoveryScreen : public ViewScreen<DataRecoveryView, DataRecoveryTexts> {
    Q_OBJECT
public:
    explicit DataRecoveryScreen(const ViewContext& context, QWidget* parent = nullptr);

    AppButton* exportButton() const { return m_export; }
    AppButton* restoreButton() const { return m_restore; }
    AppButton* loadDemoButton() const { return m_loadDemo; }
    AppButton* resetButton() const { return m_reset; }
    QLabel* note() const { return m_note; }

private:
    DataRecoveryView build() override;
    void apply(const DataRecoveryView* old, const DataRecoveryView& view) override;
    QCoro::Task<> exportBackup();
    QCoro::Task<> restoreBackup();
    QCoro::Task<> loadDemoData();
    QCoro::Task<> resetToEmpty();

    AppButton* m_export;
    AppButton* m_restore;
    AppButton* m_loadDemo;
    AppButton* m_reset;
    QLabel* m_note;
};

} // namespace velmora
