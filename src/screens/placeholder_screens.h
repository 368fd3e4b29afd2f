#pragma once
// Stand-ins for screens that are not built yet: the page title and a note.
// Each is replaced by its real screen in the route table.
#include "screens/screen_base.h"

class QLabel;

namespace velmora {

class PlaceholderScreen : public ScreenBase {
    Q_OBJECT
public:
    PlaceholderScreen(const ViewContext& context, const QString& title, const QString& objectName);
    QString title() const { return m_title; }

private:
    QString m_title;
};

// The lane display page; the real one draws the lane's board.
class LaneDisplayScreen : public PlaceholderScreen {
    Q_OBJECT
public:
    LaneDisplayScreen(const ViewContext& context, QString laneId, std::optional<QString> remoteClubKey);
    const QString laneId;
    const std::optional<QString> remoteClubKey;
};

} // namespace velmora
