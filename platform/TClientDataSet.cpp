#include "TClientDataSet.h"

#include "KeyIndex.h"
#include "PacketLoad.h"
#include "RecordStore.h"
#include "rpc/Message.h"
#include "rpc/Packet.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <iterator>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

using Internal::KeyIndex;
using Internal::KeyProbe;
using Internal::kNoSlot;
using Internal::RecordStore;
using Internal::Slot;

namespace {

// The value sought in a key field, in the form the index compares; false when it cannot
// equal any value of that field.
bool makeProbe(const TField *field, const QVariant &value, KeyProbe *probe)
{
    probe->null = !value.isValid() || value.isNull();
    if (probe->null)
        return true;
    if (field->DataType() == TFieldType::ftString) {
        probe->text = value.toString();
        return true;
    }
    bool ok = false;
    probe->number = rpc::daysFromVariant(value, &ok);
    if (ok)
        return true;
    const QString text = value.toString();
    const auto parsed = field->DataType() == TFieldType::ftFloat ? TextToFloat(text)
                                                                  : TextToDateTime(text);
    probe->number = parsed.value_or(0);
    return parsed.has_value();
}

// A list this large leaves, once replaced, tens of megabytes that glibc keeps mapped in the
// middle of its heap: a screen that reloads a big list would grow by one list per reload.
constexpr qint64 kTrimCells = 256 * 1024;

// Handing the pages back walks the whole heap (tens of milliseconds for a big list), so it
// waits until the application is idle again; loads in a row ask for it once.
void returnFreedPagesWhenIdle()
{
#if defined(__GLIBC__)
    static std::atomic<bool> pending{false};
    if (!QCoreApplication::instance() || pending.exchange(true))
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}

// A set that grows row by row doubles its columns now and then; from a large size on, the room
// each doubling left behind is handed back as after a load.
void returnRoomOfGrowth(qsizetype made, qsizetype columns)
{
    if ((made & (made - 1)) == 0 && made * columns >= kTrimCells)
        returnFreedPagesWhenIdle();
}

quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

// Where the fields of a source set land in this one, worked out once per pair of field lists.
struct TClientDataSet::CopyPlan
{
    quint64 from = 0;       // the source's serial; 0 before the first copy
    quint64 fromFields = 0; // the source's FieldsVersion, and this set's, when it was made
    quint64 toFields = 0;
    std::vector<std::pair<int, int>> pairs; // source field -> field here, in the source's order
    bool sameKinds = true;  // no pair turns a text into a number or back: cells copy as they are
    // Pairs whose source may hold a text too long for the field here. A text never outgrows its
    // own field, so a source field no longer than its target needs no check.
    std::vector<std::pair<int, int>> checked;
};

struct TClientDataSet::Impl
{
    RecordStore store;
    std::vector<std::unique_ptr<KeyIndex>> indexes;
    QHash<QString, KeyIndex *> indexByKey;  // key: field indexes joined by ","
    QHash<QString, KeyIndex *> indexByText; // key: the key-field text as Locate got it
    Slot cursor = kNoSlot;
    bool bof = true;
    bool eof = true;
    std::vector<QVariant> buffer; // values of the row being edited or inserted
    std::vector<bool> modified;
    Slot beforeInsert = kNoSlot;  // the current row when Insert/Append began
    Slot display = kNoSlot;       // row read by the fields instead of the cursor (views)
    quint32 generation = 1;       // bookmarks of replaced content are invalid
    bool fieldsFromPacket = false;
    // Fields by their name as declared: code names them that way, so most lookups end here
    // instead of comparing every name without case.
    QHash<QString, TField *> fieldsByName;
    CopyPlan copyPlan;
    // Where a streamed answer reads a packet for this set (StreamTarget).
    std::unique_ptr<PacketLoad> stream;

    Slot readSlot() const { return display != kNoSlot ? display : cursor; }
};

TClientDataSet::TClientDataSet(const QString &name, QObject *parent)
    : QObject(parent), m_serial(nextSerial()), d(std::make_unique<Impl>())
{
    setObjectName(name);
}

TClientDataSet::~TClientDataSet() = default;

// ---- structure ------------------------------------------------------------------------------

TField *TClientDataSet::addField(const QString &name, TFieldType type, int size)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("Campos só podem ser definidos com o conjunto de "
                                            "dados %1 fechado.").arg(displayName()));
    if (FindField(name))
        throw EDatabaseError(QStringLiteral("Campo %1 repetido no conjunto de dados %2.")
                                 .arg(name, displayName()));
    if (d->fieldsFromPacket) {
        m_fields.clear();
        d->fieldsByName.clear();
        d->fieldsFromPacket = false;
    }
    m_fields.push_back(std::make_unique<TField>(this, int(m_fields.size()), name, type, size));
    ++m_fieldsVersion;
    d->fieldsByName.insert(name, m_fields.back().get());
    return m_fields.back().get();
}

TField *TClientDataSet::AddStringField(const QString &name, int size)
{
    return addField(name, TFieldType::ftString, size);
}

TField *TClientDataSet::AddFloatField(const QString &name)
{
    return addField(name, TFieldType::ftFloat, 0);
}

TField *TClientDataSet::AddDateTimeField(const QString &name)
{
    return addField(name, TFieldType::ftDateTime, 0);
}

int TClientDataSet::FieldCount() const
{
    return int(m_fields.size());
}

TField *TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Índice de campo %1 fora da lista do conjunto de "
                                            "dados %2.").arg(index).arg(displayName()));
    return m_fields[size_t(index)].get();
}

TField *TClientDataSet::FindField(const QString &name) const
{
    if (TField *field = d->fieldsByName.value(name))
        return field;
    for (const auto &field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

TField *TClientDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return field;
    throw EDatabaseError(QStringLiteral("Campo %1 não encontrado no conjunto de dados %2.")
                             .arg(name, displayName()));
}

// ---- opening and content --------------------------------------------------------------------

void TClientDataSet::resetContent()
{
    std::vector<TFieldType> types;
    for (const auto &field : m_fields)
        types.push_back(field->DataType());
    d->store.reset(types);
    for (auto &index : d->indexes)
        index->clear();
    d->cursor = d->beforeInsert = d->display = kNoSlot;
    d->bof = d->eof = true;
    d->buffer.clear();
    d->modified.clear();
    ++d->generation;
}

// Content is in place: the set opens (again) on its first row.
void TClientDataSet::openWith(bool wasActive)
{
    if (wasActive)
        setState(TDataSetState::dsInactive);
    d->cursor = d->store.first();
    d->bof = true;
    d->eof = d->cursor == kNoSlot;
    setState(TDataSetState::dsBrowse);
    if (notifying())
        emit dataSetChanged();
    fire(AfterOpen);
    if (d->cursor != kNoSlot)
        fire(AfterScroll);
}

void TClientDataSet::CreateDataSet()
{
    if (m_fields.empty())
        throw EDatabaseError(QStringLiteral("O conjunto de dados %1 não tem campos.")
                                 .arg(displayName()));
    const bool wasActive = Active();
    resetContent();
    openWith(wasActive);
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    resetContent();
    setState(TDataSetState::dsInactive);
    if (notifying())
        emit dataSetChanged();
}

void TClientDataSet::EmptyDataSet()
{
    checkActive();
    checkBrowseMode();
    resetContent();
    if (notifying())
        emit dataSetChanged();
}

void TClientDataSet::SetData(const QCborValue &packet)
{
    adoptPacket(readPacket(packet));
}

std::unique_ptr<TClientDataSet::LoadedPacket> TClientDataSet::readPacket(const QCborValue &packet)
{
    // A reload would drop the row being changed without a word.
    if (Editing())
        throw EDatabaseError(QStringLiteral("O conjunto de dados %1 está em edição: a linha "
                                            "pendente precisa ser gravada ou cancelada antes "
                                            "de recarregá-lo.").arg(displayName()));
    if (rpc::deliveredPacketIndex(packet) >= 0)
        return StreamLoad()->take();
    QString error;
    const std::optional<QByteArray> bytes = rpc::packetBytes(packet, &error);
    if (!bytes)
        throw EDatabaseError(error);
    return PacketLoad(this).readWhole(*bytes);
}

TClientDataSet::PacketLoad *TClientDataSet::StreamLoad()
{
    if (!d->stream)
        d->stream = std::make_unique<PacketLoad>(this);
    return d->stream.get();
}

rpc::PacketTarget *TClientDataSet::StreamTarget()
{
    return StreamLoad();
}

bool TClientDataSet::takesPacketFields() const
{
    return m_fields.empty() || d->fieldsFromPacket;
}

void TClientDataSet::adoptPacket(std::unique_ptr<LoadedPacket> loaded)
{
    const bool wasActive = Active();
    if (loaded->fromPacket) {
        d->indexByKey.clear(); // its field indexes may name other fields now
        d->indexByText.clear();
        d->indexes.clear();
        m_fields = std::move(loaded->packetFields);
        d->fieldsByName.clear();
        for (const auto &field : m_fields)
            d->fieldsByName.insert(field->FieldName(), field.get()); // names are unique
        d->fieldsFromPacket = true;
        ++m_fieldsVersion;
    }
    resetContent();
    const qint64 cells = qint64(qMax(d->store.count(), loaded->store.count()))
                         * qMax(d->store.columnCount(), loaded->store.columnCount());
    std::swap(d->store, loaded->store);
    loaded.reset(); // the replaced rows go before the pages are handed back
    if (cells >= kTrimCells)
        returnFreedPagesWhenIdle();
    openWith(wasActive);
}

void SetDataAll(std::initializer_list<std::pair<TClientDataSet *, QCborValue>> loads)
{
    std::vector<std::unique_ptr<TClientDataSet::LoadedPacket>> read;
    for (const auto &[dataSet, packet] : loads)
        read.push_back(dataSet->readPacket(packet));
    size_t i = 0;
    for (const auto &load : loads)
        load.first->adoptPacket(std::move(read[i++]));
}

QCborValue TClientDataSet::Data() const
{
    QList<rpc::FieldDef> defs;
    for (const auto &field : m_fields)
        defs.append({field->FieldName(), FieldKindOf(field->DataType()), field->Size()});
    rpc::PacketWriter writer(defs);
    const RecordStore &store = d->store;
    const Slot pending = m_state == TDataSetState::dsInsert ? d->cursor : kNoSlot;
    for (Slot s = Active() ? store.first() : kNoSlot; s != kNoSlot; s = store.next(s)) {
        if (s == pending)
            continue;
        writer.beginRow();
        for (int f = 0; f < FieldCount(); ++f) {
            if (store.isNull(s, f))
                writer.addNull();
            else if (store.type(f) == TFieldType::ftString)
                writer.addString(store.text(s, f));
            else
                writer.addDouble(store.number(s, f));
        }
        writer.endRow();
    }
    return rpc::packetValue(writer.finish());
}

// ---- cursor ---------------------------------------------------------------------------------

bool TClientDataSet::IsEmpty() const
{
    return !Active() || d->store.count() == 0;
}

void TClientDataSet::ReserveRows(int rows)
{
    checkActive();
    if (rows > d->store.slotCount())
        d->store.reserve(rows);
}

int TClientDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    return d->store.count() - (m_state == TDataSetState::dsInsert ? 1 : 0);
}

int TClientDataSet::RowCount() const
{
    return Active() ? d->store.count() : 0;
}

int TClientDataSet::RecNo() const
{
    return CurrentRow() + 1;
}

int TClientDataSet::CurrentRow() const
{
    return Active() && d->cursor != kNoSlot ? d->store.positionOf(d->cursor) : -1;
}

bool TClientDataSet::moveCursor(Slot slot)
{
    if (slot == d->cursor)
        return false;
    d->cursor = slot;
    emitRow(&TClientDataSet::cursorMoved, slot);
    return true;
}

void TClientDataSet::afterMove(bool moved)
{
    if (moved)
        fire(AfterScroll);
}

void TClientDataSet::SetRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (d->store.count() == 0)
        return;
    const Slot target = d->store.slotAt(qBound(1, recNo, d->store.count()) - 1);
    const bool moved = moveCursor(target);
    d->bof = d->eof = false;
    afterMove(moved);
}

void TClientDataSet::First()
{
    checkActive();
    checkBrowseMode();
    const bool moved = moveCursor(d->store.first());
    d->bof = true;
    d->eof = d->store.count() == 0;
    afterMove(moved);
}

void TClientDataSet::Last()
{
    checkActive();
    checkBrowseMode();
    const bool moved = moveCursor(d->store.last());
    d->bof = d->store.count() == 0;
    d->eof = true;
    afterMove(moved);
}

void TClientDataSet::Next()
{
    step(true);
}

void TClientDataSet::Prior()
{
    step(false);
}

// One row on or back; at the end (or the start) only Eof (or Bof) is set.
void TClientDataSet::step(bool forward)
{
    checkActive();
    checkBrowseMode();
    Slot to = kNoSlot;
    if (d->cursor != kNoSlot)
        to = forward ? d->store.next(d->cursor) : d->store.prior(d->cursor);
    if (to == kNoSlot) {
        (forward ? d->eof : d->bof) = true;
        return;
    }
    moveCursor(to);
    d->bof = d->eof = false;
    afterMove(true);
}

bool TClientDataSet::Eof() const
{
    return !Active() || d->eof;
}

bool TClientDataSet::Bof() const
{
    return !Active() || d->bof;
}

bool TClientDataSet::Locate(const QString &keyFields, const QVariantList &keyValues)
{
    checkActive();
    checkBrowseMode();
    KeyIndex *index = indexFor(keyFields);
    const std::vector<int> &columns = index->columns();
    if (qsizetype(columns.size()) != keyValues.size())
        throw EDatabaseError(QStringLiteral("Locate em %1: %2 campos e %3 valores.")
                                 .arg(displayName()).arg(columns.size()).arg(keyValues.size()));
    QVarLengthArray<KeyProbe, 4> probes(qsizetype(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!makeProbe(m_fields[size_t(columns[i])].get(), keyValues.at(qsizetype(i)),
                       &probes[qsizetype(i)]))
            return false;
    }
    const Slot target = index->findFirst(probes);
    if (target == kNoSlot)
        return false;
    const bool moved = moveCursor(target);
    d->bof = d->eof = false;
    afterMove(moved);
    return true;
}

// The index of a key-field list ("A;B"), made on its first use; the same fields written
// differently share one index.
KeyIndex *TClientDataSet::indexFor(const QString &keyFields)
{
    if (KeyIndex *known = d->indexByText.value(keyFields))
        return known;
    std::vector<int> columns;
    QStringList key;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int column = FieldByName(name.trimmed())->Index();
        columns.push_back(column);
        key.append(QString::number(column));
    }
    if (columns.empty())
        throw EDatabaseError(QStringLiteral("Locate em %1 sem campos.").arg(displayName()));
    KeyIndex *&index = d->indexByKey[key.join(QLatin1Char(','))];
    if (!index) {
        d->indexes.push_back(std::make_unique<KeyIndex>(d->store, columns));
        index = d->indexes.back().get();
    }
    d->indexByText.insert(keyFields, index);
    return index;
}

// ---- editing --------------------------------------------------------------------------------

void TClientDataSet::Insert()
{
    checkActive();
    checkBrowseMode();
    beginNewRow(d->cursor);
}

void TClientDataSet::Append()
{
    checkActive();
    checkBrowseMode();
    beginNewRow(kNoSlot);
}

void TClientDataSet::linkNewRow(quint32 slot, quint32 beforeSlot)
{
    if (listens(&TClientDataSet::rowAboutToBeInserted)) {
        emitRowAt(&TClientDataSet::rowAboutToBeInserted,
                  beforeSlot == kNoSlot ? d->store.count() : d->store.positionOf(beforeSlot));
    }
    d->store.linkBefore(slot, beforeSlot);
}

void TClientDataSet::beginNewRow(quint32 beforeSlot)
{
    const Slot slot = d->store.newSlot();
    returnRoomOfGrowth(d->store.slotCount(), d->store.columnCount());
    linkNewRow(slot, beforeSlot);
    d->beforeInsert = d->cursor;
    d->cursor = slot;
    d->bof = d->eof = false;
    d->buffer.assign(m_fields.size(), QVariant());
    d->modified.assign(m_fields.size(), false);
    setState(TDataSetState::dsInsert);
    emitRow(&TClientDataSet::rowInserted, slot);
    emitRow(&TClientDataSet::cursorMoved, slot);
    try {
        fire(OnNewRecord);
    } catch (...) {
        discardNewRow();
        setState(TDataSetState::dsBrowse);
        throw;
    }
    fire(AfterInsert);
    fire(AfterScroll);
}

// Takes the row being inserted out again and returns to the row that was current before.
void TClientDataSet::discardNewRow()
{
    const Slot slot = d->cursor;
    const int row = rowFor(&TClientDataSet::rowRemoved, slot);
    emitRowAt(&TClientDataSet::rowAboutToBeRemoved, row);
    d->store.unlink(slot);
    emitRowAt(&TClientDataSet::rowRemoved, row);
    const Slot back = d->store.isLinked(d->beforeInsert) ? d->beforeInsert : d->store.first();
    d->cursor = back;
    d->beforeInsert = kNoSlot;
    d->bof = d->eof = back == kNoSlot;
    d->buffer.clear();
    emitRow(&TClientDataSet::cursorMoved, back);
}

void TClientDataSet::Edit()
{
    checkActive();
    if (Editing())
        return;
    if (d->cursor == kNoSlot)
        throw EDatabaseError(QStringLiteral("Conjunto de dados vazio."));
    // Only what is assigned goes into the buffer; the rest is read from the row in place. A
    // buffer left by the last post is empty already.
    if (d->buffer.size() != m_fields.size())
        d->buffer.assign(m_fields.size(), QVariant());
    d->modified.assign(m_fields.size(), false);
    setState(TDataSetState::dsEdit);
}

void TClientDataSet::Post()
{
    checkActive();
    if (!Editing())
        return;
    emit aboutToPost();
    fire(BeforePost);
    if (!Editing())
        return; // a handler cancelled
    for (const auto &field : m_fields) {
        if (field->Required() && !valueOf(d->cursor, field->Index()).isValid())
            throw EDatabaseError(QStringLiteral("O campo %1 deve ser informado.")
                                     .arg(field->DisplayLabel()));
    }
    const bool inserting = m_state == TDataSetState::dsInsert;
    const Slot slot = d->cursor;
    std::vector<KeyIndex *> touched;
    for (auto &index : d->indexes) {
        const auto &cols = index->columns();
        if (inserting || std::any_of(cols.begin(), cols.end(),
                                     [this](int c) { return d->modified[size_t(c)]; })) {
            touched.push_back(index.get());
            if (!inserting)
                index->remove(slot);
        }
    }
    for (int f = 0; f < FieldCount(); ++f) {
        if (inserting || d->modified[size_t(f)]) {
            d->store.setValue(slot, f, d->buffer[size_t(f)]);
            d->buffer[size_t(f)] = QVariant(); // the next edit starts from an empty buffer
        }
    }
    for (KeyIndex *index : touched)
        index->add(slot);
    d->beforeInsert = kNoSlot;
    setState(TDataSetState::dsBrowse);
    emitRow(&TClientDataSet::rowChanged, slot);
    fire(AfterPost);
}

void TClientDataSet::Cancel()
{
    if (!Editing())
        return;
    const bool inserting = m_state == TDataSetState::dsInsert;
    if (inserting)
        discardNewRow();
    d->buffer.clear();
    setState(TDataSetState::dsBrowse);
    if (!inserting)
        emitRow(&TClientDataSet::rowChanged, d->cursor);
    fire(AfterCancel);
    if (inserting)
        fire(AfterScroll);
}

void TClientDataSet::Delete()
{
    checkActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (d->cursor == kNoSlot)
        throw EDatabaseError(QStringLiteral("Conjunto de dados vazio."));
    d->buffer.clear();
    const Slot slot = d->cursor;
    const Slot next = d->store.next(slot);
    const Slot target = next != kNoSlot ? next : d->store.prior(slot);
    for (auto &index : d->indexes)
        index->remove(slot);
    const int row = rowFor(&TClientDataSet::rowRemoved, slot);
    emitRowAt(&TClientDataSet::rowAboutToBeRemoved, row);
    d->store.unlink(slot);
    emitRowAt(&TClientDataSet::rowRemoved, row);
    // The last row went: the room of every row deleted before goes too, so that a set filled
    // and emptied again and again (marking and unmarking every item) stays the size of its rows.
    if (target == kNoSlot) {
        const qsizetype cells = d->store.slotCount() * d->store.columnCount();
        resetContent();
        if (cells >= kTrimCells)
            returnFreedPagesWhenIdle();
    }
    d->cursor = target;
    d->bof = d->eof = target == kNoSlot;
    setState(TDataSetState::dsBrowse);
    emitRow(&TClientDataSet::cursorMoved, target);
    fire(AfterDelete);
    fire(AfterScroll);
}

void TClientDataSet::InsertCopyOf(const TClientDataSet *from)
{
    checkActive();
    checkBrowseMode();
    if (copyCells(from))
        return;
    Insert();
    try {
        CopyRecordByName(from, this);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// Nothing could see the row between Insert and Post: no handler runs, no bound control or
// data source follows the state, no required field is checked.
bool TClientDataSet::quietInsert() const
{
    if (OnNewRecord || AfterInsert || AfterScroll || BeforePost || AfterPost)
        return false;
    for (const auto &field : m_fields) {
        if (field->Required())
            return false;
    }
    static const QMetaMethod followers[] = {
        QMetaMethod::fromSignal(&TClientDataSet::stateChanged),
        QMetaMethod::fromSignal(&TClientDataSet::aboutToPost),
        QMetaMethod::fromSignal(&TClientDataSet::fieldChanged)};
    return std::none_of(std::begin(followers), std::end(followers),
                        [this](const QMetaMethod &signal) { return isSignalConnected(signal); });
}

const TClientDataSet::CopyPlan &TClientDataSet::copyPlanFrom(const TClientDataSet *from)
{
    CopyPlan &plan = d->copyPlan;
    if (plan.from == from->m_serial && plan.fromFields == from->m_fieldsVersion
        && plan.toFields == m_fieldsVersion)
        return plan;
    plan = CopyPlan{from->m_serial, from->m_fieldsVersion, m_fieldsVersion, {}, true, {}};
    for (const auto &source : from->m_fields) {
        const TField *target = FindField(source->FieldName());
        if (!target)
            continue;
        plan.pairs.emplace_back(source->Index(), target->Index());
        const bool sourceText = source->DataType() == TFieldType::ftString;
        if (sourceText != (target->DataType() == TFieldType::ftString))
            plan.sameKinds = false;
        else if (sourceText && target->Size() > 0
                 && (source->Size() <= 0 || source->Size() > target->Size()))
            plan.checked.emplace_back(source->Index(), target->Index());
    }
    return plan;
}

// InsertCopyOf without the edit buffer: the source's cells go straight into a new row, which
// then lands as Post would land it. False, with nothing changed, when that could differ from
// Insert, CopyRecordByName and Post.
bool TClientDataSet::copyCells(const TClientDataSet *from)
{
    if (!from->Active() || from->d->readSlot() == kNoSlot || !quietInsert())
        return false;
    const CopyPlan &plan = copyPlanFrom(from);
    if (!plan.sameKinds)
        return false;
    const Slot source = from->d->readSlot();
    const RecordStore &cells = from->d->store;
    for (const auto &[f, t] : plan.checked) {
        const TField *target = m_fields[size_t(t)].get();
        if (const QVariant *pending = from->pendingValue(source, f))
            target->CheckSize(pending->toString());
        else
            target->CheckSize(cells.text(source, f));
    }
    const Slot slot = d->store.newSlot();
    returnRoomOfGrowth(d->store.slotCount(), d->store.columnCount());
    for (const auto &[f, t] : plan.pairs) {
        if (const QVariant *pending = from->pendingValue(source, f))
            d->store.setValue(slot, t, *pending);
        else
            d->store.copyCell(slot, t, cells, source, f);
    }
    linkNewRow(slot, d->cursor);
    for (auto &index : d->indexes)
        index->add(slot);
    d->cursor = slot;
    d->bof = d->eof = false;
    emitRow(&TClientDataSet::rowInserted, slot);
    emitRow(&TClientDataSet::cursorMoved, slot);
    emitRow(&TClientDataSet::rowChanged, slot);
    return true;
}

// ---- bookmarks ------------------------------------------------------------------------------

TBookmark TClientDataSet::GetBookmark() const
{
    if (!Active() || d->cursor == kNoSlot)
        return {};
    return {(quint64(d->generation) << 32) | (quint64(d->cursor) + 1)};
}

bool TClientDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    if (!Active() || !bookmark.isValid() || quint32(bookmark.id >> 32) != d->generation)
        return false;
    return d->store.isLinked(Slot((bookmark.id & 0xFFFFFFFFu) - 1));
}

void TClientDataSet::GotoBookmark(const TBookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    if (!BookmarkValid(bookmark))
        throw EDatabaseError(QStringLiteral("Registro não encontrado no conjunto de dados %1.")
                                 .arg(displayName()));
    const bool moved = moveCursor(Slot((bookmark.id & 0xFFFFFFFFu) - 1));
    d->bof = d->eof = false;
    afterMove(moved);
}

// ---- controls -------------------------------------------------------------------------------

void TClientDataSet::DisableControls()
{
    ++m_disableCount;
}

void TClientDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        emit dataSetChanged();
}

// ---- views and fields -----------------------------------------------------------------------

QVariant TClientDataSet::ValueAt(int row, int fieldIndex) const
{
    if (!Active() || fieldIndex < 0 || fieldIndex >= FieldCount())
        return {};
    return valueOf(d->store.slotAt(row), fieldIndex);
}

void TClientDataSet::SetValue(int fieldIndex, const QVariant &value)
{
    Fields(fieldIndex)->SetAsVariant(value);
}

void TClientDataSet::SetDisplayRow(int row) const
{
    d->display = row < 0 || !Active() ? kNoSlot : d->store.slotAt(row);
}

int TClientDataSet::ReadRow() const
{
    const Slot slot = d->readSlot();
    return Active() && slot != kNoSlot ? d->store.positionOf(slot) : -1;
}

QVariant TClientDataSet::readValue(int fieldIndex) const
{
    return Active() ? valueOf(d->readSlot(), fieldIndex) : QVariant();
}

// The row being inserted reads from its buffer; the row being edited reads its assigned values
// from the buffer and the others from the store; the other rows from the store.
QVariant TClientDataSet::valueOf(quint32 slot, int fieldIndex) const
{
    if (slot == kNoSlot)
        return {};
    if (const QVariant *pending = pendingValue(slot, fieldIndex))
        return *pending;
    return d->store.value(slot, fieldIndex);
}

// The buffered value when `slot` is the row being edited or inserted and the buffer holds the
// field; nullptr when the store does.
const QVariant *TClientDataSet::pendingValue(quint32 slot, int fieldIndex) const
{
    if (Editing() && slot == d->cursor
        && (m_state == TDataSetState::dsInsert || d->modified[size_t(fieldIndex)]))
        return &d->buffer[size_t(fieldIndex)];
    return nullptr;
}

void TClientDataSet::writeValue(int fieldIndex, const QVariant &stored)
{
    if (!Editing())
        throw EDatabaseError(QStringLiteral("O conjunto de dados %1 não está em edição nem em "
                                            "inclusão.").arg(displayName()));
    d->buffer[size_t(fieldIndex)] = stored;
    d->modified[size_t(fieldIndex)] = true;
    if (notifying())
        emit fieldChanged(m_fields[size_t(fieldIndex)].get());
}

// ---- helpers --------------------------------------------------------------------------------

void TClientDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Operação não permitida: o conjunto de dados %1 "
                                            "está fechado.").arg(displayName()));
}

// Moving away from a row being edited or inserted posts it first.
void TClientDataSet::checkBrowseMode()
{
    if (Editing())
        Post();
}

void TClientDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void TClientDataSet::fire(const TDataSetNotifyEvent &event)
{
    if (!event)
        return;
    const TDataSetNotifyEvent handler = event; // the handler may detach itself while it runs
    handler(this);
}

// Row numbers cost a walk after structural changes: computed only for a listener.
namespace {
using RowSignal = void (TClientDataSet::*)(int);
const RowSignal kRowSignals[] = {&TClientDataSet::rowChanged, &TClientDataSet::rowAboutToBeInserted,
                                 &TClientDataSet::rowInserted, &TClientDataSet::rowAboutToBeRemoved,
                                 &TClientDataSet::rowRemoved, &TClientDataSet::cursorMoved};
} // namespace

// Which row signals someone follows is kept as connections come and go: asking Qt on every
// row of a long walk costs more than the walk's own work.
bool TClientDataSet::listens(void (TClientDataSet::*signal)(int)) const
{
    if (!notifying())
        return false;
    if (m_rowListenersStale) {
        // Qt holds its connection lock while it tells of a disconnection: asked only now.
        m_rowListeners = 0;
        for (size_t i = 0; i < std::size(kRowSignals); ++i) {
            if (isSignalConnected(QMetaMethod::fromSignal(kRowSignals[i])))
                m_rowListeners |= 1u << i;
        }
        m_rowListenersStale = false;
    }
    for (size_t i = 0; i < std::size(kRowSignals); ++i) {
        if (kRowSignals[i] == signal)
            return (m_rowListeners & (1u << i)) != 0;
    }
    return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void TClientDataSet::connectNotify(const QMetaMethod &signal)
{
    for (size_t i = 0; i < std::size(kRowSignals); ++i) {
        if (signal == QMetaMethod::fromSignal(kRowSignals[i]))
            m_rowListeners |= 1u << i;
    }
}

void TClientDataSet::disconnectNotify(const QMetaMethod &)
{
    m_rowListenersStale = true;
}

void TClientDataSet::emitRow(void (TClientDataSet::*signal)(int), quint32 slot)
{
    if (!listens(signal))
        return;
    const int row = slot == kNoSlot ? -1 : d->store.positionOf(slot);
    (this->*signal)(row);
}

int TClientDataSet::rowFor(void (TClientDataSet::*signal)(int), quint32 slot) const
{
    if (!listens(signal))
        return -1;
    return slot == kNoSlot ? -1 : d->store.positionOf(slot);
}

void TClientDataSet::emitRowAt(void (TClientDataSet::*signal)(int), int row)
{
    if (row >= 0 && listens(signal))
        (this->*signal)(row);
}

QString TClientDataSet::displayName() const
{
    return objectName().isEmpty() ? QStringLiteral("(sem nome)") : objectName();
}

void CopyRecordByName(const TClientDataSet *from, TClientDataSet *to)
{
    // A text that does not fit is refused before anything is copied, so no part of the row
    // lands.
    for (int f = 0; f < from->FieldCount(); ++f) {
        const TField *source = from->Fields(f);
        const TField *target = to->FindField(source->FieldName());
        if (target && target->DataType() == TFieldType::ftString
            && source->DataType() == TFieldType::ftString)
            target->CheckSize(source->AsString());
    }
    for (int f = 0; f < from->FieldCount(); ++f) {
        const TField *source = from->Fields(f);
        if (TField *target = to->FindField(source->FieldName()))
            target->SetAsVariant(source->AsVariant());
    }
}

} // namespace platform
