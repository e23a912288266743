#pragma once
// A statement run straight through libpq on the connection's own handle, inside the call's
// transaction: prepared once per connection and executed with one round trip, its rows read
// one by one as they arrive, texts as the UTF-8 the server sends, without the QVariant (and
// UTF-16) round trip of QSqlQuery. For the lists and the calls' small lookups.

#include "Sql.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QObject>

#include <deque>

struct pg_conn;
struct pg_result;

namespace server::methods {

// The statements prepared on one PostgreSQL connection, by their text. A child of the
// connection's driver, so it ends with the connection; a connection opened again (another
// handle or server process) starts with none.
class PostgresStatements : public QObject
{
public:
    // The statements of `db`; null when it is not an open PostgreSQL connection, or one still
    // reading another query's rows. Call it from the thread that uses the connection.
    static PostgresStatements *of(const QSqlDatabase &db);

    pg_conn *connection() const { return m_conn; }
    // The name `sql` (with `?` placeholders) is prepared under; prepares it on first use. A
    // failure throws std::runtime_error.
    QByteArray nameOf(const QString &sql);
    qsizetype size() const { return m_names.size(); }

private:
    PostgresStatements(QObject *driver, pg_conn *conn);
    bool isFor(pg_conn *conn) const;
    void forgetOldest();

    pg_conn *m_conn;
    int m_backend;
    quint64 m_next = 0;
    QHash<QString, QByteArray> m_names;
    std::deque<QString> m_order; // first prepared first
};

class PostgresRows
{
public:
    // Executes `statement` (prepared on first use); a failure throws std::runtime_error, as
    // runQuery. The connection carries nothing else until this object is gone.
    PostgresRows(PostgresStatements &statements, const Statement &statement);
    ~PostgresRows();
    PostgresRows(const PostgresRows &) = delete;
    PostgresRows &operator=(const PostgresRows &) = delete;

    int columnOf(const QString &name) const; // case-insensitive; -1 when missing
    bool next();                             // false at the end; a failure throws

    bool isNull(int column) const;
    QByteArrayView text(int column) const; // valid until next()
    double number(int column) const;
    QVariant value(int column) const; // null, QString, qint64 or double by the column's type

private:
    pg_result *take();
    [[noreturn]] void fail(pg_result *result);
    void drain();

    pg_conn *m_conn;
    pg_result *m_row = nullptr;   // the current row, or the first result before next()
    bool m_started = false;       // next() was called
    bool m_done = false;          // every result was read
};

// The first column of the first row; an invalid QVariant when there is no row.
QVariant postgresScalar(PostgresStatements &statements, const Statement &statement);

} // namespace server::methods
