/*
 * Turns the CBOR arguments of a call into typed values. The constructor checks the count, so the
 * readers can index without a test of their own; each then checks type and range. fail() does not
 * return, so the code after a check can rely on it. Packets and list strings go on to the rpc
 * decoders.
 */
#include "Arguments.h"
#include "rpc/ListString.h"

#include <cmath>

namespace server::methods {

namespace {

// Dates far outside any business use are a client fault, not a date.
constexpr double kMaxDays = 2958465; // 31/12/9999

} // namespace

Arguments::Arguments(const QString &method, const QCborArray &args, qsizetype expectedCount)
    : m_method(method)
    , m_args(args)
{
    if (args.size() != expectedCount) {
        throw BadArguments(QStringLiteral("%1 espera %2 argumento(s), recebeu %3.")
                               .arg(method)
                               .arg(expectedCount)
                               .arg(args.size()));
    }
}

void Arguments::fail(qsizetype index, const QString &what, const QString &expected) const
{
    // Messages count the arguments from 1, the code from 0.
    throw BadArguments(QStringLiteral("%1: o argumento %2 (%3) deve ser %4.")
                           .arg(m_method)
                           .arg(index + 1)
                           .arg(what, expected));
}

QString Arguments::text(qsizetype index, const QString &what) const
{
    const QCborValue value = m_args.at(index);
    if (!value.isString())
        fail(index, what, QStringLiteral("um texto"));
    return value.toString();
}

double Arguments::number(qsizetype index, const QString &what) const
{
    const QCborValue value = m_args.at(index);
    // CBOR keeps integers and doubles apart; a client may send 3 or 3.0.
    if (!value.isDouble() && !value.isInteger())
        fail(index, what, QStringLiteral("um número"));
    const double number = value.toDouble();
    // NaN and infinity are valid CBOR doubles, so the type test alone lets them through.
    if (!std::isfinite(number))
        fail(index, what, QStringLiteral("um número finito"));
    return number;
}

QDate Arguments::date(qsizetype index, const QString &what) const
{
    const QCborValue value = m_args.at(index);
    // A value of the wrong type becomes -1 and fails the same test as a negative date.
    const double days = value.isDouble() || value.isInteger() ? value.toDouble() : -1;
    if (!std::isfinite(days) || days < 0 || days > kMaxDays)
        fail(index, what, QStringLiteral("uma data (dias desde 30/12/1899, 0 = nenhuma)"));
    // Below one whole day there is no date, so 0.5 is treated like 0.
    return days < 1 ? QDate() : rpc::dateFromDays(days);
}

qint64 Arguments::integer(qsizetype index, const QString &what) const
{
    const QCborValue value = m_args.at(index);
    // A CBOR integer is returned as it is; the limit below concerns doubles.
    if (value.isInteger())
        return value.toInteger();
    // 0.5 makes a wrong type fail the whole-number test: 3.0 gives 3, while 3.5 and a text are
    // refused. The bound of 2e9 keeps the cast within range.
    const double number = value.isDouble() ? value.toDouble() : 0.5;
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 2e9)
        fail(index, what, QStringLiteral("um inteiro"));
    return qint64(number);
}

rpc::Packet Arguments::packet(qsizetype index, const QString &what) const
{
    QString error;
    const std::optional<QByteArray> bytes = rpc::packetBytes(m_args.at(index), &error);
    std::optional<rpc::Packet> packet;
    // Decoding is skipped when the bytes could not be had, so `error` still holds the first
    // failure.
    if (bytes)
        packet = rpc::decodePacket(*bytes, &error);
    if (!packet) {
        throw BadArguments(QStringLiteral("%1: o argumento %2 (%3) não é um pacote de dados "
                                          "válido: %4")
                               .arg(m_method)
                               .arg(index + 1)
                               .arg(what, error));
    }
    return *packet;
}

std::optional<QStringList> listArgument(const Arguments &args, qsizetype index,
                                        const QString &what)
{
    // An argument that is not text throws from text(); a text that is no valid list gives nullopt,
    // for the caller to judge.
    return rpc::decodeListString(args.text(index, what));
}

} // namespace server::methods
