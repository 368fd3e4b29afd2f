/*
 * Turns a refused match write or removal into the line sent back to its sender. The match id is
 * dug out of whichever envelope form arrived, the binding is asked for its own copy, and that copy
 * or a removal is written out with the reason. Times of past answers live in the object, so it
 * must outlast single calls for the one-second limit to work.
 */
#include "data/transport/lan_refusal_answers.h"

#include "data/models/app_snapshot.h"
#include "data/transport/club_transport.h"
#include "data/transport/lan_framing.h"
#include "models/record_support.h"

namespace velmora {

LanRefusalAnswers::LanRefusalAnswers()
{
    m_clock.start();
}

std::optional<LanRefusalAnswers::Answer> LanRefusalAnswers::answerFor(const QString& deviceId, const QString& type,
                                                                      const Json& envelope, const QString& reason,
                                                                      const ClubTransportBinding& binding)
{
    QString matchId;
    if (type == QLatin1String("match")) {
        if (const Json* match = envelopeObject(envelope, "match"))
            matchId = trimText(envelopeText(*match, "id"));
    } else if (type == QLatin1String("match_remove")) {
        matchId = trimText(envelopeText(envelope, "matchId"));
    } else if (type == QLatin1String("mutation")) {
        const Json* mutation = envelopeObject(envelope, "mutation");
        if (mutation && envelopeText(*mutation, "scope") == QLatin1String("match"))
            matchId = trimText(envelopeText(*mutation, "entityId"));
    }
    if (matchId.isEmpty())
        return std::nullopt;
    const std::optional<LeagueMatch> held = binding.matchById(matchId);
    const qint64 at = m_clock.elapsed();
    const QString answerKey = deviceId + QLatin1Char('|') + matchId;
    const auto last = m_answeredAt.constFind(answerKey);
    // An answer at 5000 ms silences the pair at 5400 but not at 6000. Silence does not renew the
    // stamp, so steady refusals still get an answer each second.
    if (last != m_answeredAt.constEnd() && at - last.value() < 1000)
        return std::nullopt;
    // Keeps the table at 257 entries at most; a forgotten pair may be answered again early.
    if (m_answeredAt.size() > 256)
        m_answeredAt.clear();
    m_answeredAt.insert(answerKey, at);
    Json answer =
        held ? envelopeWith("match", "match", held->toJson()) : envelopeWith("match_remove", "matchId", Json(matchId));
    answer["refused"] = reason;
    return Answer{held ? QStringLiteral("match") : QStringLiteral("match_remove"),
                  QByteArray::fromStdString(answer.dump())};
}

} // namespace velmora
