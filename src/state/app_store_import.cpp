// Bowler import: pasted rows become new bowlers or fill the blanks of
// bowlers the club already has, with one change for the whole paste.
#include "state/app_store_private.h"

#include "models/record_support.h"
#include "state/bowler_import_rules.h"
#include "utils/input_formatters.h"

namespace velmora {

QString AppStorePrivate::normalizeImportLookup(const QString& text)
{
    return bowler_import::lookupKey(text);
}

QString AppStorePrivate::normalizeImportedSignupDate(const QString& text) const
{
    // The store's clock is passed in, so the rule itself does not read the time.
    return bowler_import::signupDate(text, now());
}

std::optional<PlayerSex> AppStorePrivate::parseImportedPlayerSex(const QString& text)
{
    return bowler_import::sex(text);
}

// Builds the candidate list anew on each call. A bowler created by an earlier row of the same
// paste is therefore already among the candidates, and a repeated row can match it. The result is
// a copy, so later writes to the map do not disturb it.
std::optional<Player> AppStorePrivate::findExistingPlayerForImport(const QString& email, const QString& firstName,
                                                                   const QString& lastName, const QString& phone) const
{
    QList<Player> all;
    all.reserve(qsizetype(m_players.size()));
    for (const auto& [id, player] : m_players)
        all.append(player);
    return bowler_import::findExisting(all, email, firstName, lastName, phone);
}

// Gives an id only when exactly one team matches. Blank text gives nullopt without a note; no
// match or several give nullopt with one. If two leagues each have a team matching "Rollers", a
// call without leagueId finds two candidates and assigns none, while a call with one of the
// leagues finds its team.
std::optional<QString> AppStorePrivate::resolveImportTeamId(const QString& teamText,
                                                            const std::optional<QString>& leagueId, int rowNumber,
                                                            QStringList& notes) const
{
    const QString key = normalizeImportLookup(teamText);
    if (key.isEmpty())
        return std::nullopt;
    QStringList candidates;
    for (const auto& [id, team] : m_teams) {
        if (leagueId && team.leagueId != *leagueId)
            continue;
        if (bowler_import::teamMatchesKey(team, key))
            candidates.append(id);
    }
    if (candidates.size() == 1)
        return candidates.first();
    // The pasted text is filled in last, so a "%1" inside it is not replaced by the row number.
    const QString row = QStringLiteral("Row %1: Team \"%2\"").arg(rowNumber).arg(teamText);
    if (candidates.isEmpty()) {
        notes.append(row + QStringLiteral(" was not found, so the bowler was imported as a free agent."));
    } else {
        notes.append(row + QStringLiteral(" matched multiple teams")
                     + (leagueId ? QStringLiteral(" in the selected league") : QString())
                     + QStringLiteral(", so the bowler was imported as a free agent."));
    }
    return std::nullopt;
}

// Filling blanks and joining a team are decided separately, so a row may do both, one or neither,
// and the summary joins what happened: "updated existing record; assigned to Rollers". Nothing is
// committed here; importPlayers does that once for all rows.
AppStorePrivate::PlayerImportMergeResult
AppStorePrivate::mergeImportedPlayerIntoExisting(const QString& email, const Player& existing, const QString& nickname,
                                                 const QString& phone, const std::optional<PlayerSex>& sex,
                                                 const QString& signupDate, const std::optional<QString>& teamId)
{
    const bowler_import::Filled filled =
        bowler_import::fillBlanks(existing, bowler_import::RowFill{nickname, phone, email, sex, signupDate});
    if (filled.changed)
        m_players.insert_or_assign(existing.id, filled.player);

    PlayerImportMergeResult result;
    QStringList parts;
    if (filled.changed)
        parts.append(QStringLiteral("updated existing record"));
    // end() stands both for a row without a team and for an id that is not in the map, so one test
    // covers the two.
    const auto team = teamId ? m_teams.find(*teamId) : m_teams.end();
    if (team != m_teams.end()) {
        const QString name = team->second.name;
        // Membership is tested before the lock, so a bowler who is already on a locked team is
        // reported as being there and not as skipped.
        if (q->activeMembershipForPlayerOnTeam(existing.id, *teamId)) {
            parts.append(QStringLiteral("already on ") + name);
        } else if (q->isTeamRosterLocked(*teamId)) {
            parts.append(QStringLiteral("team assignment skipped because ") + name + QStringLiteral(" is locked"));
        } else {
            activateMembershipForTeam(existing.id, *teamId);
            parts.append(QStringLiteral("assigned to ") + name);
            // Set only when a membership was activated by this row; importPlayers raises
            // assignedCount from it.
            result.assigned = true;
        }
    }
    result.summary = parts.isEmpty() ? QStringLiteral("skipped duplicate import") : parts.join(QStringLiteral("; "));
    return result;
}

QCoro::Task<BowlerImportResult> AppStore::importPlayers(QList<BowlerImportDraft> rows,
                                                        std::optional<QString> selectedLeagueId)
{
    BowlerImportResult result;
    if (rows.isEmpty())
        co_return result;
    // Stands after the empty check, so an empty paste returns an empty result without asking, and
    // before the loop, so the question is settled before any bowler is touched.
    d->requireWritable();

    // as_const keeps the range loop from detaching the QList, which would copy the rows if they
    // are shared.
    for (const BowlerImportDraft& row : std::as_const(rows)) {
        const QString firstName = normalizePersonName(row.firstName);
        const QString lastName = normalizePersonName(row.lastName);
        const QString phone = bowler_import::phone(row.phone);
        const QString email = normalizeEmailAddress(row.email);
        const std::optional<PlayerSex> sex = d->parseImportedPlayerSex(row.sex);
        const QString signupDate = d->normalizeImportedSignupDate(row.enrollDate);
        const QString nickname = trimText(row.nickname);
        // Resolved before the search for an existing bowler, so the team warnings are given for
        // new and known bowlers alike.
        const std::optional<QString> teamId =
            d->resolveImportTeamId(row.team, selectedLeagueId, row.rowNumber, result.warnings);

        if (const std::optional<Player> existing = d->findExistingPlayerForImport(email, firstName, lastName, phone)) {
            const AppStorePrivate::PlayerImportMergeResult merged =
                d->mergeImportedPlayerIntoExisting(email, *existing, nickname, phone, sex, signupDate, teamId);
            // The first arg fills %1; the overload with four strings then fills %2 to %5 in one
            // pass, so a percent sign in a name is not taken for a placeholder.
            result.warnings.append(QStringLiteral("Row %1: %2 %3 matches existing bowler %4 \u2014 %5.")
                                       .arg(row.rowNumber)
                                       .arg(firstName, lastName, existing->id, merged.summary));
            if (merged.assigned)
                ++result.assignedCount;
            continue;
        }

        Player player;
        player.id = d->createPlayerId();
        player.firstName = firstName;
        player.lastName = lastName;
        player.nickname = nickname;
        player.phone = phone;
        player.email = email;
        player.sex = sex;
        player.signupDate = signupDate;
        player.teamId = teamId;
        player.isActive = true;
        player.createdAt = encodeDate(now());
        // Stored before the membership is activated, because that call receives only the id and
        // can find the bowler nowhere but in the map.
        d->m_players.insert_or_assign(player.id, player);
        if (teamId) {
            // A new bowler joins even a team that is playing.
            d->activateMembershipForTeam(player.id, *teamId);
            ++result.assignedCount;
        } else {
            ++result.unassignedCount;
        }
        ++result.importedCount;
    }

    // The counts cover different rows: merged bowlers can raise assignedCount but not
    // importedCount. One new bowler with a team, one without and one known bowler put on a team
    // give count 2, assignedCount 2 and unassignedCount 1.
    Json payload = Json::object();
    payload["count"] = result.importedCount;
    payload["assignedCount"] = result.assignedCount;
    payload["unassignedCount"] = result.unassignedCount;
    // One mutation without a record id stands for the whole paste. It is committed even when count
    // is 0, since merging may have changed bowlers and memberships.
    SyncMutation mutation = d->buildMutation(ChangeAction::bulkImport, ChangeScope::player, std::nullopt, payload);
    co_await d->commit(std::move(mutation));
    co_return result;
}

} // namespace velmora
