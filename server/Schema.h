#pragma once
// Database schema and demo data (server/schema/). The tables the shell reads:
//   EMPRESA(CDEMPRESA VARCHAR(2) PK, NMEMPRESA VARCHAR(40))
//   FILIAL(CDFILIAL VARCHAR(4) PK, NMFILIAL VARCHAR(30), CDEMPRESA VARCHAR(2), DTPROCESSO DATE)
//   OPERADOR(CDOPERADOR VARCHAR(12) PK, NMOPERADOR VARCHAR(40), DSSENHA VARCHAR(200))
//   OPEREMPRESA(CDOPERADOR VARCHAR(12), CDEMPRESA VARCHAR(2), PK both): company access
// Dates are stored as DATE (SQLite: text 'YYYY-MM-DD').

#include <QSqlDatabase>
#include <QString>

namespace server {

// Creates every table (business and shell tables) on an empty database.
bool createSchema(QSqlDatabase &db, QString *error);
// Brings a database made by an earlier init-db up to date: on PostgreSQL the functions it
// lacks, the list indexes it lacks, then ANALYZE for them. Does nothing on a database that has
// them (or holds no business tables).
bool upgradeSchema(QSqlDatabase &db, QString *error);
// Fills the demo data; `scale` multiplies the number of boletos and postings (1 = small demo).
bool fillDemo(QSqlDatabase &db, int scale, QString *error);

// Firebird holds only what the client's lookups read: the shell and reference tables and the
// routines of the InterBase texts (PARAM, NVLSTR, INSTR). Each statement commits on its own.
bool createFirebirdSchema(QSqlDatabase &db, QString *error);
// The demo's reference rows alone (the same as fillDemo writes), on any driver.
bool fillDemoReference(QSqlDatabase &db, QString *error);

} // namespace server
