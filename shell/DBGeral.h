#pragma once
// The shell's lookup database: one connection opened from the session's database values,
// shared by the lookup queries and the session lookups, which only read. SQLite is opened
// read-only, and PostgreSQL's transactions are read-only. Firebird runs embedded (empty host: the engine in this process opens the file)
// or through a server, as SYSDBA unless the session names a user; Qt's driver has no
// read-only mode there.

#include "TCodePage.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QString>
#include <QVariant>

namespace shell {

// The SQL dialect a lookup text is written in.
enum class TDialect { Oracle, MSSQL, InterBase };

class TdtmDBGeral
{
public:
    TdtmDBGeral();
    ~TdtmDBGeral();
    TdtmDBGeral(const TdtmDBGeral &) = delete;
    TdtmDBGeral &operator=(const TdtmDBGeral &) = delete;

    // The open connection; opens it from CurrentSession() on first use. Throws
    // std::runtime_error with a Portuguese text when the database cannot be opened.
    QSqlDatabase Database();
    bool Connected() const;
    void Close();                         // the next Database() opens again

    // Dialect of the connected driver (opens the connection when needed).
    TDialect Dialect();
    static TDialect DialectOfDriver(const QString &driverName);

    // The code page the connected database stores texts in (opens the connection when
    // needed); a Unicode one for SQLite.
    const TCodePage &CodePage();
    // A text value bound to a statement must fit the code page: throws std::runtime_error
    // with a Portuguese text otherwise. Other values pass.
    void CheckStorable(const QVariant &value);
    // Prepares and runs a read with positional values (each checked by CheckStorable); throws
    // std::runtime_error with the driver's text on a database error.
    QSqlQuery Lookup(const QString &sql, const QVariantList &values);

private:
    void open();
    void readCodePage(const QSqlDatabase &db);

    QString m_connectionName;
    TCodePage m_codePage;
};

TdtmDBGeral &dtmDBGeral();

// A DATE/TIMESTAMP column's value (QDate, QDateTime or ISO text, as drivers give it) as days
// from 30/12/1899; 0 for null or unreadable values.
double SqlDateToDays(const QVariant &value);

} // namespace shell
