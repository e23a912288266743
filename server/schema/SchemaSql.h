#pragma once
// The statements that create the database, in order (SQLite dialect; plain SQL apart from
// the DATE columns, which SQLite keeps as 'YYYY-MM-DD' texts).

#include <QStringList>

namespace server::schema {

// Every table, in order.
const QStringList &createStatements();
// The leading part of createStatements(): the shell and reference tables that the client's
// lookups read, written so that Firebird runs them unchanged.
const QStringList &referenceStatements();
// Every table on PostgreSQL: createStatements() with money in BIGINT cents, then the
// functions the lookups' Oracle texts call (NVL, INSTR).
const QStringList &postgresStatements();
// The indexes GetBoletosRec reads (part of createStatements()), each created only when it is
// missing, and the statements that drop the indexes they replaced.
const QStringList &listIndexStatements();
const QStringList &obsoleteIndexStatements();
// What makes the receivable boletos carry their documents' series, class and entry date: the
// columns, filled from the documents, and the engine's triggers that keep them equal (part of
// createStatements() and postgresStatements(); run alone on a database made before them).
QStringList documentCopyStatements(bool postgres);
// The functions PostgreSQL gets in place of SQLite's own (part of postgresStatements()).
const QStringList &postgresRoutineStatements();
// Firebird's routines the lookups' InterBase texts call: PARAM, NVLSTR and INSTR.
const QStringList &firebirdRoutineStatements();

} // namespace server::schema
