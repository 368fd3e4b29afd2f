// Change records: what every command hands to commit(), with the entity it
// changed attached; stamping a match's parts before it leaves
// the device; and resending this device's newer parts to a peer.
#include "state/app_store_private.h"

#include <QPointer>

#include "data/sync/sync_change_kinds.h"
#include "models/record_support.h"
#include "state/match_write_rules.h"
#include "state/store_change_record.h"
#include "state/store_errors.h"
#include "utils/match_merge.h"

namespace velmora {

SyncMutation AppStorePrivate::buildMutation(ChangeAction action, ChangeScope scope,
                                            const std::optional<QString>& entityId, const Json& payload)
{
    Json body = payload.is_object() ? deepCloneMap(payload) : Json::object();
    const auto kind = changeKindOf(changeScopeName(scope), changeActionName(action));
    const bool isRemoval =
        kind && (kind->derives == ChangeDerivation::deviceRemove || kind->derives == ChangeDerivation::matchRemove);
    switch (kind ? kind->attaches : ChangeAttachment::none) {
    case ChangeAttachment::club: body["club"] = m_club.toJson(); break;
    case ChangeAttachment::session: body["session"] = m_session.toJson(); break;
    case ChangeAttachment::device: {
        const auto device = entityId ? m_devices.find(*entityId) : m_devices.end();
        if (device != m_devices.end())
            body["device"] = device->second.toJson();
        else if (isRemoval)
            body["deleted"] = true;
        break;
    }
    case ChangeAttachment::match: {
        auto found = entityId ? m_matches.find(*entityId) : m_matches.end();
        if (found == m_matches.end()) {
            if (isRemoval)
                body["deleted"] = true;
            break;
        }
        {
            // A pair scorecard is stamped too: two devices scoring the two
            // lanes of one pair would otherwise replace each other's balls.
            // Who may write it at all is settled before (owner, lanes), so
            // every part of it is writable here.
            const LeagueMatch& current = found->second;
            const bool single = current.scorecardModeAtStart == ScorecardMode::single;
            const QList<int> lanes = single ? q->accessibleLanes() : QList<int>{};
            const MatchPartWriteRule mayWrite = [this, single, &lanes, &current](const QString& key) {
                return !single || match_writes::canWriteMatchPart(m_club, m_deviceAccess, lanes, current, key);
            };
            const auto baseline = m_matchBaselines.find(found->first);
            const LeagueMatch* previous = baseline == m_matchBaselines.end() ? nullptr : &baseline->second;
            LeagueMatch stamped = stampMatchRevisions(previous, mayWrite, current, m_deviceAccess.deviceId);
            m_matches.insert_or_assign(found->first, std::move(stamped));
        }
        m_matchBaselines.insert_or_assign(found->first, found->second);
        body["match"] = found->second.toJson();
        break;
    }
    case ChangeAttachment::none: break;
    }

    return storeChangeRecord(action, scope, entityId, std::move(body), m_nextGeneratedId, now());
}

bool AppStorePrivate::canWriteMatchPart(const LeagueMatch& match, const QString& partKey) const
{
    return match_writes::canWriteMatchPart(m_club, m_deviceAccess, q->accessibleLanes(), match, partKey);
}

void AppStorePrivate::resendMatchParts(const QString& matchId)
{
    if (m_resendingMatchIds.contains(matchId))
        return;
    m_resendingMatchIds.insert(matchId);

    // Built now, so it carries this device's copy as it stands before the
    // caller replaces it with the merged one.
    std::optional<SyncMutation> record;
    if (m_matches.contains(matchId))
        record = buildMutation(ChangeAction::resendParts, ChangeScope::match, matchId);

    auto send = [](QPointer<AppStore> self, std::shared_ptr<ClubTransport> transport,
                   std::optional<SyncMutation> change, QString id) -> QCoro::Task<> {
        if (change) {
            try {
                co_await transport->publishMutation(*change);
            } catch (...) {
                logFailure(QStringLiteral("resendMatchParts"), currentErrorText(),
                           QStringLiteral("AppStore.resendMatchParts"));
            }
        }
        if (self)
            self->d->m_resendingMatchIds.remove(id);
    };
    startDetached({}, send(QPointer<AppStore>(q), m_clubTransport, std::move(record), matchId),
                  QStringLiteral("resendMatchParts"));
}

} // namespace velmora
