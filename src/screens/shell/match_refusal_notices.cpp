/*
 * Words the refusals of match changes and shows them as notices. matchRefusalText() builds each
 * text from two parts, what was refused on which lanes and then why; tellMatchRefusals() takes the
 * refusals from the store and shows one notice for each, in their order.
 */
#include "screens/shell/match_refusal_notices.h"

#include "l10n/app_localizations.h"
#include "l10n/match_refusal_texts.h"
#include "state/app_store.h"
#include "widgets/notice_host.h"

namespace velmora {

QString matchRefusalText(const match_ownership::Refusal& refusal, const MatchRefusalTexts& t)
{
    using What = match_ownership::Refusal::What;
    const QString lanes = t.refusalLanes(refusal.lanePair, refusal.lane);
    QString text;
    switch (refusal.what) {
    case What::balls: text = t.refusedBalls(refusal.balls, lanes); break;
    case What::takeOver: text = t.refusedTakeOver(lanes); break;
    case What::newMatch: text = t.refusedNewMatch(lanes); break;
    case What::removal: text = t.refusedRemoval(lanes); break;
    case What::change: text = t.refusedChange(lanes); break;
    }
    switch (refusal.why) {
    // The reason is appended directly, so any space between the parts must come from the texts.
    // The flag tells whether the refusal names a single lane.
    case match_refusals::Cause::lanes: return text + t.refusedForLanes(refusal.lane.has_value());
    case match_refusals::Cause::owner:
        return text + (refusal.ownerName ? t.refusedForOwner(*refusal.ownerName) : t.refusedForOwnerUnknown());
    case match_refusals::Cause::other: break;
    }
    // Reached for a cause without words of its own, so the notice still ends properly.
    return text + t.refusedWithoutReason();
}

void tellMatchRefusals(AppStore& store, NoticeHost& notices, const AppLocalizations& texts)
{
    const MatchRefusalTexts& t = texts.table<MatchRefusalTexts>();
    for (const match_ownership::Refusal& refusal : store.takeMatchRefusals())
        notices.showNotice(matchRefusalText(refusal, t));
}

} // namespace velmora
