#pragma once
// Writes demo records: reference rows, documents with their boletos, bank debit postings, and
// compensations through the same generator the server runs. Any failure throws
// std::runtime_error with the database's reason. On PostgreSQL rows are written in batches of
// many rows a statement (a round trip a row made most of the time there); every statement or
// generation runs after the rows inserted before it, and finish() writes what is left.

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
    explicit DemoBuilder(QSqlDatabase db);

    void insert(const QString &table, const QStringList &columns, const QVariantList &values);
    void exec(const QString &sql, const QVariantList &values = {});
    // Writes the rows still waiting; call it once the demo is complete.
    void finish();

    QList<Key> addPayable(const PayableDocument &document);
    QList<Key> addReceivable(const ReceivableDocument &document);
    Key addDebit(const DebitPosting &posting);
    // Generates a compensation; throws when the generator refuses it.
    QString generate(const methods::CompensationInput &input);

private:
    struct PendingRows
    {
        QString table;
        QStringList columns;
        qsizetype rank = 0;
        QVariantList values; // row after row
        int rows = 0;
    };
    QString next(const QString &counter);
    void write(PendingRows &pending);
    QSqlQuery &insertOf(const PendingRows &pending);

    QSqlDatabase m_db;
    int m_batchRows = 1;
    // In the order the schema creates the tables, which is the order of their references: a
    // document goes in before its boletos.
    QList<PendingRows> m_pending;
    QHash<QString, QSqlQuery> m_inserts; // by table, columns and row count
    QHash<QString, int> m_counters;
};

} // namespace server::schema
