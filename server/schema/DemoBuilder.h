#pragma once
// Writes demo records: reference rows, documents with their boletos, bank debit postings, and
// compensations through the same generator the server runs. Any failure throws
// std::runtime_error with the database's reason.

#include "methods/CompensationInput.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace server::schema {

struct Installment
{
    qint64 cents = 0;
    QDate due;
};

struct Key
{
    QString first;
    QString second;
};

struct PayableDocument
{
    QString company;
    QString branch;
    QString supplier;
    QString invoice;
    QString series = QStringLiteral("1");
    QDate entry;
    QList<Installment> installments;
};

struct ReceivableDocument
{
    QString company;
    QString branch;        // branch of origin
    QString postingBranch; // where the boletos are posted
    QString client;
    QString number; // 7 digits
    QString series = QStringLiteral("1");
    QDate entry;
    QString duplicata; // may be empty
    QString account;
    QString receiptType;
    bool protested = false;
    bool emitted = true;
    QList<Installment> installments;
};

struct DebitPosting
{
    QString account;
    QString company;
    QString type;
    QDate date;
    QString text;
    qint64 cents = 0;
};

class DemoBuilder
{
public:
    explicit DemoBuilder(QSqlDatabase db)
        : m_db(std::move(db))
    {}

    void insert(const QString &table, const QStringList &columns, const QVariantList &values);
    void exec(const QString &sql, const QVariantList &values = {});

    QList<Key> addPayable(const PayableDocument &document);
    QList<Key> addReceivable(const ReceivableDocument &document);
    Key addDebit(const DebitPosting &posting);
    // Generates a compensation; throws when the generator refuses it.
    QString generate(const methods::CompensationInput &input);

private:
    QString next(const QString &counter);

    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_inserts;
    QHash<QString, int> m_counters;
};

} // namespace server::schema
