#pragma once
// The statements that create the database, in order (SQLite dialect; plain SQL apart from
// the DATE columns, which SQLite keeps as 'YYYY-MM-DD' texts).

#include <QStringList>

namespace server::schema {

const QStringList &createStatements();

} // namespace server::schema
