#pragma once
// The texts of one string column of a record store. Each cell names an entry; an entry is a
// run of UTF-16 units in one arena, one offset apiece. While a column's values repeat (type
// names, branch codes, client names) each distinct text is kept once and found through a hash
// table; a column whose values hardly repeat stops looking and appends every text it gets.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace platform::Internal {

class TextColumn
{
public:
    void reserve(size_t cells);
    // Room for the text of `cells` cells in all, at the rate of the text held so far.
    void reserveLike(size_t cells);
    size_t cellCount() const { return m_cells.size(); }

    void addCell() { m_cells.push_back(kNull); } // null
    bool isNull(size_t cell) const { return m_cells[cell] == kNull; }
    QStringView text(size_t cell) const; // valid until the next write
    // The text as a string of its own ("" for an empty one); in a column of few values each is
    // made once and shared by every reader.
    QString string(size_t cell) const;
    void setNull(size_t cell);
    void setText(size_t cell, QStringView text);
    // The text of UTF-8 bytes, decoded straight into the arena; its length in UTF-16 units, or
    // -1 (cell unchanged) when the bytes are not UTF-8.
    qsizetype setUtf8(size_t cell, const char *utf8, qsizetype size);
    // The text of a cell of `from` (this column too). A column that copies many cells of another
    // remembers which entry each of its entries became, so a repeated text is copied once.
    void copyCell(size_t cell, const TextColumn &from, size_t fromCell);

private:
    static constexpr quint32 kNull = 0xFFFFFFFFu;
    struct Bucket
    {
        quint32 hash = 0;
        quint32 entry = kNull; // kNull: free
    };

    quint32 entryCount() const { return quint32(m_starts.size() - 1); }
    QStringView entryText(quint32 entry) const;
    // The entry of the text that was just decoded at the end of the arena: an equal one kept
    // before (the new units dropped again), else a new entry.
    quint32 takeTail();
    quint32 find(QStringView text, quint32 hash) const;
    void remember(quint32 entry, quint32 hash);
    void judgeSharing();
    void rebuildTable();
    void drop(size_t cell); // its text is about to be replaced
    void collectIfWasteful();
    void compact();

    std::vector<quint32> m_cells;    // entry of each cell, kNull when null
    std::vector<char16_t> m_arena;
    std::vector<quint32> m_starts{0}; // entry i spans m_starts[i] .. m_starts[i + 1]
    std::vector<Bucket> m_table;      // while sharing; open addressing, linear probing
    bool m_sharing = true;
    size_t m_taken = 0;   // texts set since the column was made
    size_t m_dropped = 0; // units of replaced texts while not sharing: garbage
    // Changes whenever entries are renumbered, so that a column copying from this one knows
    // its remembered entries are stale.
    quint64 m_epoch = nextEpoch();
    // Entries of the column last copied from (at its epoch) -> entries here; kNull: not yet.
    const TextColumn *m_copySource = nullptr;
    quint64 m_copyEpoch = 0;
    std::vector<quint32> m_copied;
    mutable std::vector<QString> m_strings; // the first entries' strings, once read

    static quint64 nextEpoch();
};

} // namespace platform::Internal
