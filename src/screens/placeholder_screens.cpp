#include "screens/placeholder_screens.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

PlaceholderScreen::PlaceholderScreen(const ViewContext& context, const QString& title, const QString& objectName)
    : ScreenBase(context)
    , m_title(title)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    auto* note = new QLabel(l10n().screenNotReady(), this);
    note->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addStretch(1);
}

LaneDisplayScreen::LaneDisplayScreen(const ViewContext& context, QString laneId_, std::optional<QString> clubKey)
    : PlaceholderScreen(context, context.l10n().laneDisplayTitle(laneId_), QStringLiteral("laneDisplayScreen"))
    , laneId(std::move(laneId_))
    , remoteClubKey(std::move(clubKey))
{
}

} // namespace velmora
