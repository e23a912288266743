#pragma once
// Firebird 3 databases in embedded mode: the engine runs inside this process on a plain file
// path, so no Firebird server is needed (FIREBIRD_LOCK chooses the engine's lock folder).
// Only the tables of the client's lookups live there; see docs/operations.md.

#include <QSqlDatabase>
#include <QString>

namespace server::firebird {

inline const QString kDriver = QStringLiteral("QIBASE");
inline const QString kUser = QStringLiteral("SYSDBA");
// The database stores its texts in this code page; the server converts from and to UTF-8.
inline const QString kCharacterSet = QStringLiteral("WIN1252");

// True when this build has Firebird's client library and Qt has its QIBASE driver; else
// false with the Portuguese reason (the package to install) in `why`.
bool available(QString *why);

// The SYSDBA password: setting FIREBIRD_SYSDBA_PASSWORD (embedded mode does not check it).
QString sysdbaPassword();

// Creates an empty database file (character set WIN1252, SQL dialect 3). The path goes to
// the engine as an argument, never inside a statement. False with a Portuguese `error`.
bool createDatabaseFile(const QString &path, QString *error);

// Opens `path` as connection `connectionName` (embedded, SYSDBA, UTF-8 on the connection).
// An invalid database and `error` when it cannot be opened.
QSqlDatabase openDatabase(const QString &connectionName, const QString &path, QString *error);

} // namespace server::firebird
