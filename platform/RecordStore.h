#pragma once
// Row storage of a TClientDataSet: one compact column per field and the row order as a linked
// list of slots. A slot never changes its identity while it lives, so it backs bookmarks and
// key indexes; inserting and deleting cost O(1), and the row-number view is rebuilt lazily.

#include "TField.h"
#include "TextColumn.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

namespace platform::Internal {

using Slot = quint32;
constexpr Slot kNoSlot = 0xFFFFFFFFu;

class RecordStore
{
public:
    void reset(const std::vector<TFieldType> &types);
    void reserve(int rows);
    // Room for `rows` rows in all, the text of each string column growing at the rate so far.
    void reserveLike(int rows);
    int columnCount() const { return int(m_columns.size()); }
    TFieldType type(int column) const { return m_columns[column].type; }

    // Rows and their order.
    Slot newSlot();                          // every value null; not yet in the order
    void linkBefore(Slot slot, Slot before); // before == kNoSlot appends
    void unlink(Slot slot);                  // the row is gone for good: its values too
    bool isLinked(Slot slot) const { return slot < m_linked.size() && m_linked[slot]; }
    int count() const { return m_count; }
    // Slots made so far, the deleted ones included: what the columns hold room for.
    qsizetype slotCount() const { return qsizetype(m_next.size()); }
    Slot first() const { return m_head; }
    Slot last() const { return m_tail; }
    Slot next(Slot slot) const { return m_next[slot]; }
    Slot prior(Slot slot) const { return m_prev[slot]; }
    int positionOf(Slot slot) const;         // 0-based row number
    Slot slotAt(int position) const;         // kNoSlot when out of range

    // Values.
    bool isNull(Slot slot, int column) const;
    QStringView text(Slot slot, int column) const; // string columns; valid until the next write
    double number(Slot slot, int column) const;    // number columns
    QVariant value(Slot slot, int column) const;   // null, QString or double
    void setNull(Slot slot, int column);
    void setText(Slot slot, int column, QStringView text);
    // The text of UTF-8 bytes, decoded straight into the column; its length in UTF-16 units, or
    // -1 (value unchanged) when the bytes are not UTF-8.
    qsizetype setUtf8(Slot slot, int column, const char *utf8, qsizetype size);
    void setNumber(Slot slot, int column, double number);
    void setValue(Slot slot, int column, const QVariant &value); // null, QString or double
    // The value of a cell of `from` (this store too), of a column of the same kind of value.
    void copyCell(Slot slot, int column, const RecordStore &from, Slot fromSlot, int fromColumn);

private:
    struct Column
    {
        TFieldType type = TFieldType::ftString;
        TextColumn texts; // strings
        // Numbers (floats and date-times).
        std::vector<double> numbers;
        std::vector<bool> nulls;
    };
    void invalidateOrder() { m_orderValid = false; }
    void rebuildOrder() const;

    std::vector<Column> m_columns;
    std::vector<Slot> m_next;
    std::vector<Slot> m_prev;
    std::vector<bool> m_linked;
    Slot m_head = kNoSlot;
    Slot m_tail = kNoSlot;
    int m_count = 0;
    mutable std::vector<Slot> m_order;
    mutable std::vector<int> m_positions;
    mutable bool m_orderValid = true;
};

} // namespace platform::Internal
