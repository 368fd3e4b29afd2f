#pragma once
// What the live score sheet shows: the sheet's value and what its
// presentation mode reads of the store besides it (the presentation
// settings, the lane's TV page address, the layout's header texts), so a
// change of any of them reaches the screen.
#include <QString>
#include <optional>

#include "screens/scoring/score_sheet_view.h"

namespace velmora {

struct SheetPresentationView {
    bool presentByDefault = false;
    bool askMirroring = false;
    bool tvAssist = false;
    double fontScale = 1;
    // The lane's TV page, while the assist is on and a lane team is shown.
    std::optional<QString> tvAddress;
    QString title;    // "Lane n • team"
    QString subtitle; // "club • league"
    bool operator==(const SheetPresentationView&) const = default;
};

struct GameScoringView : ScoreSheetView {
    // False for a match that is gone (or has no games): the "not found" page.
    bool found = false;
    SheetPresentationView presentation;
    // The serial of the match's last refusal by the admin device (the
    // window tells it): a change it brings is no one else's doing.
    quint64 refusalSerial = 0;
    bool operator==(const GameScoringView&) const = default;

    static GameScoringView build(const AppStore& store, const QString& matchId, const ScoreSheetState& state,
                                 const AppLocalizations& texts);
};

} // namespace velmora
