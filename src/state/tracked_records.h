#pragma once
// A record map that remembers which ids were written since the last save.
#include <tsl/ordered_set.h>
#include <utility>

#include "data/models/app_snapshot.h"

namespace velmora {

// The store's records. Reading is through const access only; every write
// names its id, so a save compares only the records written since the last
// one instead of the whole club. Whatever cannot name its ids (assigning
// the whole map, clearing it) marks everything written.
template<typename Record>
class TrackedRecords {
public:
    using Map = RecordMap<Record>;
    using const_iterator = typename Map::const_iterator;
    using value_type = typename Map::value_type;

    TrackedRecords() = default;
    TrackedRecords& operator=(const Map& all)
    {
        m_all = all;
        m_allWritten = true;
        ++m_generation;
        return *this;
    }
    TrackedRecords& operator=(Map&& all)
    {
        m_all = std::move(all);
        m_allWritten = true;
        ++m_generation;
        return *this;
    }

    // Reading.
    const Map& all() const { return m_all; }
    operator const Map&() const { return m_all; }
    const_iterator begin() const { return m_all.cbegin(); }
    const_iterator end() const { return m_all.cend(); }
    const_iterator find(const QString& id) const { return m_all.find(id); }
    const Record& at(const QString& id) const { return m_all.at(id); }
    bool contains(const QString& id) const { return m_all.find(id) != m_all.end(); }
    std::size_t size() const { return m_all.size(); }
    bool empty() const { return m_all.empty(); }

    // Writing.
    Record& operator[](const QString& id)
    {
        m_written.insert(id);
        ++m_generation;
        return m_all[id];
    }
    // The record to change in place; null when there is none.
    Record* edit(const QString& id)
    {
        auto found = m_all.find(id);
        if (found == m_all.end())
            return nullptr;
        m_written.insert(id);
        ++m_generation;
        return &found.value();
    }
    template<typename Value>
    void insert_or_assign(const QString& id, Value&& record)
    {
        m_written.insert(id);
        ++m_generation;
        m_all.insert_or_assign(id, std::forward<Value>(record));
    }
    std::size_t erase(const QString& id)
    {
        m_written.insert(id);
        ++m_generation;
        return m_all.erase(id);
    }
    const_iterator erase(const_iterator at)
    {
        m_written.insert(at->first);
        ++m_generation;
        return m_all.erase(at);
    }
    // Takes `next` as the whole map, counting as written only the ids whose
    // records differ or come or go.
    void replaceAll(Map next)
    {
        for (const auto& [id, record] : next) {
            const auto found = m_all.find(id);
            if (found == m_all.end() || !(found->second == record))
                m_written.insert(id);
        }
        for (const auto& [id, record] : m_all)
            if (next.find(id) == next.end())
                m_written.insert(id);
        m_all = std::move(next);
        ++m_generation;
    }
    void clear()
    {
        m_all.clear();
        m_allWritten = true;
        ++m_generation;
    }
    void reserve(std::size_t count) { m_all.reserve(count); }

    // Grows with every write (a save forgets none of it): what is computed
    // from the records stays valid while it holds.
    quint64 generation() const { return m_generation; }

    // For a save: the ids written since the last call, or everything.
    bool allWritten() const { return m_allWritten; }
    const tsl::ordered_set<QString>& writtenIds() const { return m_written; }
    void forgetWrites()
    {
        // clear() walks every bucket, and a load or import that wrote the
        // whole club leaves tens of thousands for the saves after it.
        if (m_written.bucket_count() > kKeptBuckets)
            m_written = tsl::ordered_set<QString>();
        else if (!m_written.empty())
            m_written.clear();
        m_allWritten = false;
    }
    // Swaps the contents for a moment without counting it as a write: the
    // caller swaps them back before anything else reads or writes.
    void lend(Map& other) { std::swap(m_all, other); }

private:
    static constexpr std::size_t kKeptBuckets = 64;

    Map m_all;
    tsl::ordered_set<QString> m_written;
    bool m_allWritten = true;
    quint64 m_generation = 0;
};

} // namespace velmora
