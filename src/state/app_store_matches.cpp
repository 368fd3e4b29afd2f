// Match lists, ownership, access and deletion.
#include "state/app_store.h"

#include <algorithm>

namespace velmora {

QList<LeagueMatch> AppStore::matches() const
{
    QList<LeagueMatch> list;
    list.reserve(qsizetype(m_matches.size()));
    for (const auto& [id, match] : m_matches)
        list.append(match);
    std::stable_sort(list.begin(), list.end(),
                     [](const LeagueMatch& a, const LeagueMatch& b) { return a.date > b.date; });
    return list;
}

} // namespace velmora
