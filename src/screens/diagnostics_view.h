#pragma once
// The support report of this device and the view that shows it with a
// button that copies it for an e-mail to support.
#include <QFuture>
#include <QList>
#include <functional>
#include <qcoro/qcorotask.h>

#include "data/platform/app_package_info.h"
#include "data/platform/device_info.h"
#include "screens/screen_base.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class AppButton;

// Where the report reads the build and the computer; none: the platform's.
struct DiagnosticsSources {
    std::function<QFuture<AppPackageInfo>()> packageInfo;
    std::function<QCoro::Task<RuntimeDeviceInfo>()> deviceInfo;
};

// One line of the report split at its first ":" into label and trimmed value.
struct DiagnosticsLine {
    QString label;
    QString value;
    bool operator==(const DiagnosticsLine&) const = default;
};
DiagnosticsLine splitDiagnosticsLine(const QString& line);

class DeviceDiagnostics : public ScreenBase {
    Q_OBJECT
public:
    explicit DeviceDiagnostics(const ViewContext& context, DiagnosticsSources sources = {}, QWidget* parent = nullptr);

    // The report, lines joined by "\n". Never fails: what cannot be read
    // reads "Unavailable".
    static QCoro::Task<QString> buildReport(AppStore& store, const AppLocalizations& texts,
                                            DiagnosticsSources sources = {});

    // The report on screen; empty until the first one arrived.
    QString reportText() const { return m_report; }
    QList<DiagnosticsLine> shownLines() const;
    AppButton* copyButton() const { return m_copy; }

protected:
    void refresh() override;

private:
    QCoro::Task<> rebuild();
    void copyReport();
    void showReport(const QString& report);

    DiagnosticsSources m_sources;
    QVBoxLayout* m_lines;
    QList<std::pair<QLabel*, QLabel*>> m_rows;
    AppButton* m_copy;
    QString m_report;
    quint64 m_started = 0;
    quint64 m_shown = 0;
};

} // namespace velmora
