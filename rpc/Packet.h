#pragma once
// Data packet: the content of a record set as exchanged between client and server.
//
// Layout (CBOR): a map {"fields": [{"name": text, "type": "string"|"float"|"datetime",
// "size": int}, ...], "rows": [[value, ...], ...]}. A value is null, a text (string fields) or a
// double (float fields; date-time fields as days from 30/12/1899, 0 = no date). Inside a
// message a packet travels as a byte string tagged "encoded CBOR" (tag 24), so that large
// packets are decoded by a streaming reader straight into a record set.

#include <QByteArray>
#include <QCborValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace rpc {

enum class FieldKind { String, Float, DateTime };

struct FieldDef
{
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0; // characters, for strings
};

QString kindName(FieldKind kind);
std::optional<FieldKind> kindFromName(const QString &name);

// Streaming writer: the fields, then row by row, value by value.
class PacketWriter
{
public:
    explicit PacketWriter(const QList<FieldDef> &fields);
    ~PacketWriter();
    PacketWriter(const PacketWriter &) = delete;
    PacketWriter &operator=(const PacketWriter &) = delete;

    void beginRow();
    void addNull();
    void addString(const QString &value);
    void addDouble(double value);
    void addVariant(const QVariant &value); // invalid/null -> null; numbers -> double; else text
    void endRow();
    QByteArray finish();                    // the encoded packet map

private:
    struct Impl;
    Impl *d;
};

// Streaming reader over an encoded packet. Errors (not a packet, bad field list, a row of the
// wrong width, a value of the wrong type) are reported, never thrown.
class PacketReader
{
public:
    explicit PacketReader(const QByteArray &encoded);
    ~PacketReader();
    PacketReader(const PacketReader &) = delete;
    PacketReader &operator=(const PacketReader &) = delete;

    bool readHeader();                      // reads the field list; false on error
    const QList<FieldDef> &fields() const;
    // Reads the next row into `values` (one per field; invalid QVariant = null, QString, double).
    // Returns false at the end of the rows or on error (see hasError()).
    bool nextRow(QList<QVariant> &values);
    bool hasError() const;
    QString errorString() const;

private:
    struct Impl;
    Impl *d;
};

// Convenient whole form, for the server and tests.
struct Packet
{
    QList<FieldDef> fields;
    QList<QList<QVariant>> rows;

    int indexOf(const QString &fieldName) const; // case-insensitive; -1 when missing
};

QByteArray encodePacket(const Packet &packet);
std::optional<Packet> decodePacket(const QByteArray &encoded, QString *error = nullptr);

// A packet as a value inside a message (tag 24 around the encoded bytes) and back. A plain
// packet map is accepted as well when reading.
QCborValue packetValue(const QByteArray &encoded);
std::optional<QByteArray> packetBytes(const QCborValue &value, QString *error = nullptr);

} // namespace rpc
