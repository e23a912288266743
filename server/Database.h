#pragma once
// Opening the server's database connections. Each thread uses its own named connection.

#include <QSqlDatabase>
#include <QString>

namespace server {

enum class OpenMode { MustExist, Create };

// Opens `path` as connection `connectionName` in the calling thread. SQLite runs in WAL mode
// with full sync, a busy timeout of 10 s and foreign keys on. Returns an invalid database and
// sets `error` (in Portuguese, with the path) when it cannot be opened.
QSqlDatabase openDatabase(const QString &connectionName, const QString &path, OpenMode mode,
                          QString *error);
// Closes and forgets the connection; call it from the thread that opened it.
void closeDatabase(const QString &connectionName);

bool isSqlite(const QSqlDatabase &db);
bool hasTable(const QSqlDatabase &db, const QString &table);
// True when the tables the server cannot run without exist; else names what is missing.
bool hasServerSchema(const QSqlDatabase &db, QString *error);

} // namespace server
