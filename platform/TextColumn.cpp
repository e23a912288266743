#include "TextColumn.h"

#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>

namespace platform::Internal {

namespace {
// Texts set before a column is judged on how much its values repeat.
constexpr size_t kJudgedAfter = 4096;
// Unused entries and dropped text tolerated before the column is compacted.
constexpr size_t kSlack = 1u << 16;
}

quint64 TextColumn::nextEpoch()
{
    static std::atomic<quint64> epoch{0};
    return ++epoch;
}

void TextColumn::reserve(size_t cells)
{
    m_cells.reserve(cells);
}

void TextColumn::reserveLike(size_t cells)
{
    const size_t have = m_cells.size();
    if (have == 0 || cells <= have)
        return;
    const double rate = double(cells) / double(have);
    m_arena.reserve(size_t(double(m_arena.size()) * rate));
    m_starts.reserve(size_t(double(m_starts.size()) * rate) + 1);
    reserve(cells);
}

QStringView TextColumn::entryText(quint32 entry) const
{
    const quint32 start = m_starts[entry];
    return QStringView(m_arena.data() + start, qsizetype(m_starts[entry + 1] - start));
}

QStringView TextColumn::text(size_t cell) const
{
    const quint32 entry = m_cells[cell];
    if (entry == kNull)
        return {};
    const QStringView view = entryText(entry);
    return view.isEmpty() ? QStringView() : view;
}

QString TextColumn::string(size_t cell) const
{
    const quint32 entry = m_cells[cell];
    Q_ASSERT(entry != kNull);
    const auto make = [this, entry] {
        const QStringView view = entryText(entry);
        return view.isEmpty() ? QString(QLatin1String("")) : view.toString();
    };
    // Only a column of few values keeps them: one that holds many would grow by all it is asked.
    if (!m_sharing || entry >= kJudgedAfter)
        return make();
    if (m_strings.size() <= entry)
        m_strings.resize(std::min<size_t>(entryCount(), kJudgedAfter));
    QString &made = m_strings[entry];
    if (made.isNull())
        made = make();
    return made;
}

void TextColumn::setNull(size_t cell)
{
    drop(cell);
    m_cells[cell] = kNull;
}

void TextColumn::drop(size_t cell)
{
    if (!m_sharing && m_cells[cell] != kNull)
        m_dropped += size_t(entryText(m_cells[cell]).size());
}

void TextColumn::setText(size_t cell, QStringView text)
{
    const size_t start = m_arena.size();
    const size_t size = size_t(text.size());
    const char16_t *from = text.utf16();
    if (size > 0 && from >= m_arena.data() && from < m_arena.data() + start) {
        // A text of this column: the arena may move while it grows.
        const size_t at = size_t(from - m_arena.data());
        m_arena.resize(start + size);
        std::copy_n(m_arena.data() + at, size, m_arena.data() + start);
    } else {
        m_arena.insert(m_arena.end(), from, from + size);
    }
    drop(cell);
    m_cells[cell] = takeTail();
    collectIfWasteful();
}

qsizetype TextColumn::setUtf8(size_t cell, const char *utf8, qsizetype size)
{
    const uchar *in = reinterpret_cast<const uchar *>(utf8);
    const size_t start = m_arena.size();
    // Widened byte by byte in one pass that also tells whether it was all ASCII (then each byte
    // is its UTF-16 unit); without an early exit, so the compiler takes many bytes at a time.
    m_arena.resize(start + size_t(size));
    char16_t *out = m_arena.data() + start;
    uchar bits = 0;
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = in[i];
        bits |= in[i];
    }
    qsizetype units = size;
    if (bits >= 0x80) {
        // Decoded in place, with room for the longest outcome; the arena keeps what it took.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        m_arena.resize(start + size_t(decoder.requiredSpace(size)));
        QChar *const begin = reinterpret_cast<QChar *>(m_arena.data() + start);
        const QChar *const end = decoder.appendToBuffer(begin, QByteArrayView(utf8, size));
        units = end - begin;
        m_arena.resize(start + size_t(units));
        if (decoder.hasError()) {
            m_arena.resize(start);
            return -1;
        }
    }
    drop(cell);
    m_cells[cell] = takeTail();
    collectIfWasteful();
    return units;
}

void TextColumn::copyCell(size_t cell, const TextColumn &from, size_t fromCell)
{
    const quint32 source = from.m_cells[fromCell];
    if (source == kNull) {
        setNull(cell);
        return;
    }
    if (&from == this) {
        // Entries never change once made: the cell can share it.
        drop(cell);
        m_cells[cell] = source;
        return;
    }
    if (!m_sharing || !from.m_sharing) {
        setText(cell, from.entryText(source));
        return;
    }
    if (m_copySource != &from || m_copyEpoch != from.m_epoch) {
        m_copySource = &from;
        m_copyEpoch = from.m_epoch;
        m_copied.clear();
    }
    if (m_copied.size() <= source)
        m_copied.resize(from.entryCount(), kNull);
    const quint32 known = m_copied[source];
    if (known != kNull && known < entryCount()) {
        ++m_taken;
        m_cells[cell] = known;
        return;
    }
    setText(cell, from.entryText(source));
    if (m_copySource == &from) // a compaction on the way forgot them all
        m_copied[source] = m_cells[cell];
}

quint32 TextColumn::takeTail()
{
    ++m_taken;
    const quint32 start = m_starts.back();
    if (m_sharing) {
        const QStringView tail(m_arena.data() + start, qsizetype(m_arena.size() - start));
        const quint32 hash = quint32(qHash(tail));
        const quint32 known = find(tail, hash);
        if (known != kNull) {
            m_arena.resize(start);
            return known;
        }
        m_starts.push_back(quint32(m_arena.size()));
        remember(entryCount() - 1, hash);
        judgeSharing();
        return entryCount() - 1;
    }
    m_starts.push_back(quint32(m_arena.size()));
    return entryCount() - 1;
}

quint32 TextColumn::find(QStringView text, quint32 hash) const
{
    if (m_table.empty())
        return kNull;
    const size_t mask = m_table.size() - 1;
    for (size_t i = hash & mask; m_table[i].entry != kNull; i = (i + 1) & mask) {
        if (m_table[i].hash == hash && entryText(m_table[i].entry) == text)
            return m_table[i].entry;
    }
    return kNull;
}

void TextColumn::remember(quint32 entry, quint32 hash)
{
    if (size_t(entryCount()) * 2 > m_table.size()) {
        rebuildTable(); // takes the new entry too
        return;
    }
    const size_t mask = m_table.size() - 1;
    size_t i = hash & mask;
    while (m_table[i].entry != kNull)
        i = (i + 1) & mask;
    m_table[i] = {hash, entry};
}

void TextColumn::rebuildTable()
{
    size_t capacity = 64;
    while (capacity < size_t(entryCount()) * 4)
        capacity *= 2;
    m_table.assign(capacity, Bucket());
    const size_t mask = capacity - 1;
    for (quint32 entry = 0; entry < entryCount(); ++entry) {
        const quint32 hash = quint32(qHash(entryText(entry)));
        size_t i = hash & mask;
        while (m_table[i].entry != kNull)
            i = (i + 1) & mask;
        m_table[i] = {hash, entry};
    }
}

// Values that hardly repeat cost a lookup each and save nothing: from then on every text is
// appended as it comes.
void TextColumn::judgeSharing()
{
    if (m_taken >= kJudgedAfter && size_t(entryCount()) * 2 > m_taken) {
        m_sharing = false;
        std::vector<Bucket>().swap(m_table);
    }
}

void TextColumn::collectIfWasteful()
{
    const bool manyEntries = size_t(entryCount()) > 2 * m_cells.size() + kSlack;
    const bool muchText = m_dropped > kSlack && m_dropped * 2 > m_arena.size();
    if (manyEntries || muchText)
        compact();
}

// Only the entries some cell names are kept, in the order of the cells.
void TextColumn::compact()
{
    std::vector<quint32> renumbered(entryCount(), kNull);
    std::vector<char16_t> arena;
    std::vector<quint32> starts{0};
    for (quint32 &cell : m_cells) {
        if (cell == kNull)
            continue;
        quint32 &to = renumbered[cell];
        if (to == kNull) {
            const QStringView text = entryText(cell);
            arena.insert(arena.end(), text.utf16(), text.utf16() + text.size());
            to = quint32(starts.size() - 1);
            starts.push_back(quint32(arena.size()));
        }
        cell = to;
    }
    m_arena.swap(arena);
    m_starts.swap(starts);
    m_dropped = 0;
    m_epoch = nextEpoch();
    m_copySource = nullptr;
    m_copied.clear();
    m_strings.clear();
    if (m_sharing)
        rebuildTable();
}

} // namespace platform::Internal
