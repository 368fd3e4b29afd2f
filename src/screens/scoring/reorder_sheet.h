#pragma once
// The lineup reorder sheet of the live score sheet: one card per team with
// the team's lineup on the shared reorderable list. Each card keeps its own
// working copy of the lineup, made once, and hands the whole copy on after
// every drop; the sheet's owner sends it to the store.
#include <QWidget>
#include <functional>

#include "models/match_models.h"

class QLabel;

namespace velmora {

class AppLocalizations;
class AppStore;
class ReorderableList;

class TeamLineupReorderCard : public QWidget {
    Q_OBJECT
public:
    using Reordered = std::function<void(const QString& teamId, const QList<MatchLineupSlot>& lineup)>;

    TeamLineupReorderCard(const AppStore& store, const LeagueMatch& match, const QString& teamId,
                          const AppLocalizations& texts, Reordered onReordered, QWidget* parent = nullptr);

    const QList<MatchLineupSlot>& workingCopy() const { return m_slots; }
    ReorderableList* list() const { return m_list; }
    // "reorder-<team>-<bowler id, or the slot id without a bowler>"
    static QString entryKey(const QString& teamId, const MatchLineupSlot& slot);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renumber();

    QString m_teamId;
    const AppLocalizations& m_texts;
    Reordered m_onReordered;
    QList<MatchLineupSlot> m_slots;
    ReorderableList* m_list;
    QList<QLabel*> m_subtitles;
};

// The sheet's content: title, hint, the cards 14 apart and "Done".
class LineupReorderSheet : public QWidget {
    Q_OBJECT
public:
    LineupReorderSheet(const AppStore& store, const LeagueMatch& match, const QStringList& teamIds,
                       const AppLocalizations& texts, TeamLineupReorderCard::Reordered onReordered,
                       QWidget* parent = nullptr);
    const QList<TeamLineupReorderCard*>& cards() const { return m_cards; }

private:
    QList<TeamLineupReorderCard*> m_cards;
};

} // namespace velmora
