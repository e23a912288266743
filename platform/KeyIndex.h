#pragma once
// Hash index of a TClientDataSet over one list of key fields, for Locate: text compares
// without letter case (a null text equals an empty one), numbers by value.

#include "RecordStore.h"

#include <span>
#include <vector>

namespace platform::Internal {

// A sought value of one key field.
struct KeyProbe
{
    bool null = false;
    QString text;      // string fields
    double number = 0; // number fields
};

class KeyIndex
{
public:
    KeyIndex(const RecordStore &store, std::vector<int> columns);

    const std::vector<int> &columns() const { return m_columns; }
    bool covers(int column) const;

    // Entries are built on the first search; until then add and remove do nothing.
    void clear();
    void add(Slot slot);
    void remove(Slot slot); // call while the slot still holds the values it was added with
    // The matching row first in row order; kNoSlot when none matches.
    Slot findFirst(std::span<const KeyProbe> probes);

private:
    quint32 hashOf(Slot slot) const;
    quint32 hashOf(std::span<const KeyProbe> probes) const;
    bool matches(Slot slot, std::span<const KeyProbe> probes) const;
    void build();
    void insert(quint32 hash, Slot slot);
    void rehash(size_t capacity);

    // Open addressing with linear probing: one flat table, no allocation per row. The hash is
    // kept to skip most rows that only share a position; a match is always checked on the values.
    struct Entry
    {
        quint32 hash = 0;
        Slot slot = kNoSlot; // kNoSlot: free; kRemoved: deleted, the probe goes on
    };
    static constexpr Slot kRemoved = kNoSlot - 1;

    const RecordStore &m_store;
    std::vector<int> m_columns;
    std::vector<Entry> m_table;
    size_t m_used = 0; // entries that are not free (live or removed)
    size_t m_live = 0;
    bool m_built = false;
};

} // namespace platform::Internal
