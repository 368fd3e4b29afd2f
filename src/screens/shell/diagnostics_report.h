#pragma once
// What the diagnostics view shows: this device's support report, built by a
// pure function from the store and the facts read once from the platform.
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "data/platform/app_package_info.h"
#include "data/platform/build_settings.h"
#include "data/platform/device_info.h"

namespace velmora {

class AppLocalizations;
class AppStore;

// Where the report reads the build and the computer; none: the store's
// build settings and the platform's computer.
struct DiagnosticsSources {
    std::function<QFuture<AppPackageInfo>()> packageInfo;
    std::function<QCoro::Task<RuntimeDeviceInfo>()> deviceInfo;
};

// What the platform told; none where it could not be read.
struct DiagnosticsFacts {
    std::optional<AppPackageInfo> package;
    std::optional<RuntimeDeviceInfo> device;
};

// Reads both facts; never fails (a failure is logged and reads as none).
QCoro::Task<DiagnosticsFacts> loadDiagnosticsFacts(DiagnosticsSources sources, BuildSettings build);

// One line of the report split at its first ":" into label and trimmed value.
struct DiagnosticsLine {
    QString label;
    QString value;
    bool operator==(const DiagnosticsLine&) const = default;
};
DiagnosticsLine splitDiagnosticsLine(const QString& line);

struct DiagnosticsView {
    // The report's lines; "Loading..." alone until the facts are known.
    QList<DiagnosticsLine> lines;
    // The report to copy, lines joined by "\n"; empty until ready.
    QString report;
    bool ready = false;
    bool operator==(const DiagnosticsView&) const = default;

    // What cannot be read reads "Unavailable".
    static DiagnosticsView from(const AppStore& store, const AppLocalizations& texts,
                                const std::optional<DiagnosticsFacts>& facts);
};

} // namespace velmora
