#pragma once
// The cards of the league page: one leaders card (a title over ranked lines)
// and one lane board card (a lane pair with its teams, manual or automatic).
#include "screens/admin/league_detail_view.h"

class QWidget;

namespace velmora {

class LeagueTexts;

QWidget* buildLeagueLeaderCard(const LeagueDetailView::LeaderCard& card, const LeagueTexts& texts);
QWidget* buildLaneBoardCard(const LaneBoardView::Card& card, const LeagueTexts& texts);

} // namespace velmora
