#pragma once
// In-memory record set: ordered typed fields, rows, a current row, a state, events, key lookup
// through an index, bookmarks, and the data packet form exchanged with the server.

#include "TField.h"

#include <QCborValue>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rpc {
class PacketTarget;
}

namespace platform {

namespace Internal {
class KeyIndex;
}

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TClientDataSet;
using TDataSetNotifyEvent = std::function<void(TClientDataSet *dataSet)>;

// Misuse of a record set (wrong state, unknown field, bad packet): a programming or data error.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// Stable identity of a row: survives edits, inserts and deletes of other rows.
struct TBookmark
{
    quint64 id = 0;
    bool isValid() const { return id != 0; }
};

class TClientDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TClientDataSet(const QString &name = {}, QObject *parent = nullptr);
    ~TClientDataSet() override;

    QString Name() const { return objectName(); }

    // Structure. Fields are defined while the record set is closed.
    TField *AddStringField(const QString &name, int size);
    TField *AddFloatField(const QString &name);
    TField *AddDateTimeField(const QString &name);
    int FieldCount() const;
    // Changes whenever the field list does: holders of field pointers check it.
    quint64 FieldsVersion() const { return m_fieldsVersion; }
    TField *Fields(int index) const;
    TField *FindField(const QString &name) const;   // case-insensitive; nullptr when missing
    TField *FieldByName(const QString &name) const; // throws EDatabaseError when missing

    // Opening and content.
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    TDataSetState State() const { return m_state; }
    // Edit or insert state: a row is being changed.
    bool Editing() const
    {
        return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert;
    }
    void CreateDataSet();                 // opens empty; AfterOpen runs
    void Close();
    void EmptyDataSet();                  // posts a pending row, deletes every row; stays open
    // Room for `rows` rows in all, taken at once: a set about to grow by many rows does not
    // move its columns again at each doubling. Nothing else changes.
    void ReserveRows(int rows);
    // Replaces the whole content by a data packet (see rpc/Packet.h): the packet's columns are
    // bound to the fields by name; every field must be present with a compatible type, else
    // EDatabaseError and the content is unchanged; extra columns are ignored. A set without
    // fields takes the packet's. Leaves the set open on the first row; state changes (to
    // inactive first when it was open), then AfterOpen, then AfterScroll when not empty. A text
    // longer than its field takes is refused as an assignment is (TField::CheckSize). Refused
    // while a row is being edited or inserted: the pending row stays as it was.
    void SetData(const QCborValue &packet);
    // All posted rows, all fields, as rpc::packetValue; an empty or closed set gives a packet
    // without rows.
    QCborValue Data() const;
    // Where a streamed answer reads its packet for this set as the chunks arrive, checked as
    // SetData checks; the set itself does not change. SetData of the rpc::deliveredPacket value
    // that stands for it then puts it in place (once). A packet that broke off is refused.
    rpc::PacketTarget *StreamTarget();

    // Cursor. A move to another row runs AfterScroll; Last sets Eof, First sets Bof.
    bool IsEmpty() const;                 // no row, not even one being inserted
    int RecordCount() const;              // posted rows
    int RecNo() const;                    // 1-based; 0 when empty
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    // Key fields separated by ";", one value per key; always case-insensitive on text. Moves to
    // the first matching row and returns true; returns false with the cursor unmoved. Served by
    // an index kept per key list, so it does not scan.
    bool Locate(const QString &keyFields, const QVariantList &keyValues);
    bool Locate(const QString &keyField, const QVariant &keyValue)
    {
        return Locate(keyField, QVariantList{keyValue});
    }

    // Editing. Moving the cursor while editing posts first. Events, in order:
    // Insert/Append: state insert, OnNewRecord, AfterInsert, AfterScroll (a throwing
    //   OnNewRecord takes the row out again). Post: aboutToPost, BeforePost, write, state
    //   browse, AfterPost. Cancel: state browse, AfterCancel (+ AfterScroll for an insert, the
    //   cursor back on the row it left). Delete: AfterDelete, AfterScroll.
    void Insert();                        // new row before the current one
    void Append();                        // new row at the end
    void Edit();                          // throws on an empty set
    void Post();                          // nothing outside edit/insert
    void Cancel();
    void Delete();                        // the next row (or the previous at the end) is current
    // Insert, CopyRecordByName(from, this) and Post in one step, for loops that keep copies of
    // many rows: the same row in the same place (before the current one, and current), the
    // same checks and events. A refusal (a text too long, a required field left empty, a
    // handler that throws) leaves the set as it was, without a pending row. While no handler
    // and no bound control could see the row being inserted, the values go from cell to cell.
    void InsertCopyOf(const TClientDataSet *from);

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark);
    bool BookmarkValid(const TBookmark &bookmark) const;

    // Bound controls stop following the cursor until the matching EnableControls (nesting);
    // then they are told once that everything changed. Events still run.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Event handler properties: assign, detach (set empty) and attach again at will.
    TDataSetNotifyEvent OnNewRecord;
    TDataSetNotifyEvent AfterInsert;
    TDataSetNotifyEvent AfterOpen;
    TDataSetNotifyEvent AfterScroll;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent AfterCancel;
    TDataSetNotifyEvent AfterDelete;
    TDataSetNotifyEvent BeforePost;

    // For the platform's own views and fields (not for screen code).
    int RowCount() const;                 // rows a view shows: posted ones and one being inserted
    int CurrentRow() const;               // 0-based; -1 when none
    QVariant ValueAt(int row, int fieldIndex) const;
    void SetValue(int fieldIndex, const QVariant &value); // current row, edit/insert state
    // Makes `row` the row that field accessors read, without moving the cursor or running
    // events (grid painting of other rows); -1 restores the cursor row.
    void SetDisplayRow(int row) const;
    int ReadRow() const;                  // row the field accessors read now

signals:
    // Signals for bound controls; suppressed while controls are disabled.
    void stateChanged();                  // state changed (always emitted, even when disabled)
    void dataSetChanged();                // content replaced or many rows changed: reset views
    void rowChanged(int row);             // a row was posted or its edit cancelled
    // Around a row that comes or goes: `row` is its position (before insertion, before removal).
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void cursorMoved(int row);            // current row changed
    void fieldChanged(platform::TField *field); // a value of the row being edited was assigned
    void fieldPropertiesChanged(platform::TField *field); // mask changed (always emitted)
    // Start of Post, before BeforePost (always emitted): bound edits write their pending text.
    void aboutToPost();

private:
    QVariant readValue(int fieldIndex) const;
    QVariant valueOf(quint32 slot, int fieldIndex) const;
    const QVariant *pendingValue(quint32 slot, int fieldIndex) const;
    void writeValue(int fieldIndex, const QVariant &stored);
    TField *addField(const QString &name, TFieldType type, int size);
    void checkActive() const;
    void checkBrowseMode();
    void setState(TDataSetState state);
    void resetContent();
    void openWith(bool wasActive);
    bool moveCursor(quint32 slot);
    void afterMove(bool moved);
    void step(bool forward);
    void fire(const TDataSetNotifyEvent &event);
    void beginNewRow(quint32 beforeSlot);
    void linkNewRow(quint32 slot, quint32 beforeSlot);
    struct CopyPlan;
    const CopyPlan &copyPlanFrom(const TClientDataSet *from);
    bool quietInsert() const;
    bool copyCells(const TClientDataSet *from);
    void discardNewRow();
    struct LoadedPacket;
    class PacketLoad;
    std::unique_ptr<LoadedPacket> readPacket(const QCborValue &packet);
    void adoptPacket(std::unique_ptr<LoadedPacket> loaded);
    PacketLoad *StreamLoad();
    bool takesPacketFields() const; // SetData gives the set the packet's own fields
    friend void SetDataAll(
        std::initializer_list<std::pair<TClientDataSet *, QCborValue>> loads);
    // Controls are not disabled and someone is connected to `signal`.
    bool listens(void (TClientDataSet::*signal)(int)) const;
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;
    mutable quint32 m_rowListeners = 0; // a bit per row signal someone is connected to
    mutable bool m_rowListenersStale = false;
    void emitRow(void (TClientDataSet::*signal)(int), quint32 slot);
    void emitRowAt(void (TClientDataSet::*signal)(int), int row);
    // The slot's position for a notification; -1 when nobody listens to `signal`.
    int rowFor(void (TClientDataSet::*signal)(int), quint32 slot) const;
    bool notifying() const { return m_disableCount == 0; }
    quint64 m_fieldsVersion = 0;
    const quint64 m_serial; // never shared by two sets, even one after the other at one address
    QString displayName() const;

    struct Impl;
    Internal::KeyIndex *indexFor(const QString &keyFields);
    std::unique_ptr<Impl> d;
    TDataSetState m_state = TDataSetState::dsInactive;
    int m_disableCount = 0;
    std::vector<std::unique_ptr<TField>> m_fields;
    friend class TField;
};

// Loads each packet into its record set, or none of them: every packet is read and checked as
// SetData checks it before any set changes, so one bad packet leaves all as they were. Each set
// appears once.
void SetDataAll(std::initializer_list<std::pair<TClientDataSet *, QCborValue>> loads);

// Copies the current row of `from` into the row being edited or inserted in `to`: each field
// of `from`, in order, gives its value to the field of the same name (null stays null); names
// that `to` lacks are skipped. A text longer than its target field refuses the whole copy
// (TField::CheckSize).
void CopyRecordByName(const TClientDataSet *from, TClientDataSet *to);

} // namespace platform
