#pragma once
// The write side of the benchmark: SetGeraCompensacao with 1,000 items, and the mixed load of
// 16 readers and 2 writers against one reader alone.

#include "RawClient.h"

#include <QCborArray>

namespace bench {

// Adds to the database file, before the server starts, the payable boletos the writers use:
// open values far above any set of items.
bool prepareGenerationData(const QString &path, QString *error);
// Generates (and deletes again) a compensation of 1,000 receivable boletos; prints the median.
bool benchGeneration(testutil::RawClient &client, const QString &path, int runs);
// One reader alone, then 16 readers and 2 writers for `seconds`; the readers call
// GetBoletosRec with `readerArgs`.
bool benchMixedLoad(quint16 port, const QCborArray &readerArgs, const QString &path,
                    int seconds);

} // namespace bench
