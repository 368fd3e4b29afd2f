#pragma once
// The support report of this device and the view that shows it with a
// button that copies it for an e-mail to support.
#include <QList>
#include <optional>

#include "screens/shell/diagnostics_report.h"
#include "screens/shell/screen_base.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class AppButton;

// Reads the platform's facts once; the report follows the store after that.
class DeviceDiagnostics : public ScreenBase {
    Q_OBJECT
public:
    explicit DeviceDiagnostics(const ViewContext& context, DiagnosticsSources sources = {}, QWidget* parent = nullptr);

    // The report once the facts are read, lines joined by "\n". Never
    // fails: what cannot be read reads "Unavailable".
    static QCoro::Task<QString> buildReport(const AppStore& store, const AppLocalizations& texts,
                                            DiagnosticsSources sources = {});

    // The report on screen; empty until the facts arrived.
    QString reportText() const { return m_view.report; }
    const DiagnosticsView& view() const { return m_view; }
    QList<DiagnosticsLine> shownLines() const;
    AppButton* copyButton() const { return m_copy; }

protected:
    void refresh() override;

private:
    QCoro::Task<> loadFacts(DiagnosticsSources sources);
    void copyReport();
    void show(const DiagnosticsView& view);

    std::optional<DiagnosticsFacts> m_facts;
    DiagnosticsView m_view;
    QVBoxLayout* m_lines;
    QList<std::pair<QLabel*, QLabel*>> m_rows;
    AppButton* m_copy;
};

} // namespace velmora
