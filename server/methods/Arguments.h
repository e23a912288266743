#pragma once
// Reads the CBOR arguments of a call. Anything of the wrong count or type throws BadArguments
// with a Portuguese message naming the argument.

#include "MethodRegistry.h"
#include "rpc/Packet.h"

#include <QCborArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace server::methods {

class Arguments
{
public:
    Arguments(const QString &method, const QCborArray &args, qsizetype expectedCount);

    QString text(qsizetype index, const QString &what) const;
    // A date as days from 30/12/1899; 0 gives an invalid QDate (no date).
    QDate date(qsizetype index, const QString &what) const;
    double number(qsizetype index, const QString &what) const;
    qint64 integer(qsizetype index, const QString &what) const;
    rpc::Packet packet(qsizetype index, const QString &what) const;

private:
    [[noreturn]] void fail(qsizetype index, const QString &what, const QString &expected) const;

    QString m_method;
    QCborArray m_args;
};

// A list string argument decoded; nullopt when it is malformed.
std::optional<QStringList> listArgument(const Arguments &args, qsizetype index,
                                        const QString &what);

} // namespace server::methods
