#pragma once
// The shell's lookup database: one read-only connection opened from the session's database
// values, shared by the lookup queries and the session lookups.

#include <QSqlDatabase>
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

private:
    void open();

    QString m_connectionName;
};

TdtmDBGeral &dtmDBGeral();

// A DATE/TIMESTAMP column's value (QDate, QDateTime or ISO text, as drivers give it) as days
// from 30/12/1899; 0 for null or unreadable values.
double SqlDateToDays(const QVariant &value);

} // namespace shell
