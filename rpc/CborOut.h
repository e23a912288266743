#pragma once
// Appends CBOR items (RFC 8949) straight to a byte array: what the packet writer and the
// framing need, at the cost of a few stores per value.

#include <QByteArray>
#include <QStringView>

namespace rpc::cbor {

enum Major : quint8 {
    Unsigned = 0,
    Negative = 1,
    Bytes = 2,
    Text = 3,
    Array = 4,
    Map = 5,
    Tag = 6,
};

// The head of an item in its shortest form.
void appendHead(QByteArray &out, Major major, quint64 value);
void appendNull(QByteArray &out);
void appendBool(QByteArray &out, bool value);
void appendDouble(QByteArray &out, double value);
void appendInteger(QByteArray &out, qint64 value);
void appendText(QByteArray &out, const char *utf8, qsizetype size);
void appendText(QByteArray &out, QStringView text);

// A head of fixed width (one byte and four of value) whose value is written later, for counts
// only known at the end: returns where it is.
qsizetype appendWideHead(QByteArray &out, Major major);
void patchWideHead(QByteArray &out, qsizetype at, quint32 value);

} // namespace rpc::cbor
