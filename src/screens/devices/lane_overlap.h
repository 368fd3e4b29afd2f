#pragma once
// The question asked before two scorer tablets are given the same lanes.
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>
#include <utility>

#include "models/enums.h"
#include "widgets/view_context.h"

namespace velmora {

// True when the lanes may be assigned: at once for an admin device or when
// no other scorer tablet scores any of them; otherwise the user's answer
// ("Assign Anyway"), false for Cancel or a dialog closed without a choice.
QCoro::Task<bool> confirmLaneOverlap(ViewContext context, AppStore* store, QString deviceId, QList<int> lanePairs,
                                     QList<int> lanes, DeviceMode mode);

// The dialog's text: one line per tablet, then the question.
QString laneOverlapMessage(const AppLocalizations& texts, const QList<std::pair<QString, QList<int>>>& sharing);

} // namespace velmora
