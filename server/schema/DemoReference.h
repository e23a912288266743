#pragma once
// The demo's reference rows: companies, branches, operators and their company access,
// suppliers, clients, banks, bank accounts, settlement, adjustment and debit types, the
// general receivable parameters.

#include "DemoBuilder.h"

#include <QStringList>

namespace server::schema::demo {

// Supplier codes (CDFORNECED) and client codes (CDCLIENTE) of the demo, in code order.
QStringList supplierCodes();
QStringList clientCodes();
// The bank accounts (CDREDUCONT) and branches (CDFILIAL) of a demo company.
QStringList accountsOf(const QString &company);
QStringList branchesOf(const QString &company);

void fillReference(DemoBuilder &builder, QDate today, const QString &password);

} // namespace server::schema::demo
