#pragma once
// Generates a compensation inside the caller's write transaction: re-checks everything a client
// could skip, then writes the compensation, its items, the planned settlements and the discount
// adjustments. The items are read, taken and written by one statement per step over all of
// them (the items travel as one JSON array read with json_each), however many there are, each
// run straight through the engine (EngineRows). Balances change through guarded updates whose
// affected rows are checked, so a concurrent generation that got there first makes this one
// refuse instead of over-settling. On a refusal the caller must roll back: writes may have
// begun.

#include "CompensationInput.h"
#include "Sql.h"

#include <QSqlDatabase>
#include <QVariantList>

namespace server::methods {

class CompensationGenerator
{
public:
    explicit CompensationGenerator(QSqlDatabase db)
        : m_db(std::move(db))
    {}

    GenerationResult generate(const CompensationInput &input);

private:
    struct Payable;
    struct ItemRow;
    struct Item;

    void checkHeader(const CompensationInput &input);
    void checkTypes(const CompensationInput &input);
    void lockRows(const CompensationInput &input, const QString &keys);
    Payable loadPayable(const CompensationInput &input);
    QList<Item> loadItems(const CompensationInput &input, const QString &keys);
    Item checkReceivable(const CompensationInput &input, const ItemKey &key, const ItemRow *row);
    Item checkDebit(const CompensationInput &input, const ItemKey &key, const ItemRow *row);
    void checkEntryDate(const CompensationInput &input, QDate entry, const QString &what,
                        const QString &name);
    void checkTotal(const Payable &payable, qint64 total);

    QString write(const CompensationInput &input, const Payable &payable,
                  const QList<Item> &items, qint64 total);
    void takePayableBalance(const Payable &payable, qint64 total);
    void insertCompensation(const CompensationInput &input, const QString &number,
                            const QString &payNumber, const QString &recNumber,
                            const QList<Item> &items, qint64 total);
    static QString itemsJson(const QList<Item> &items);
    static const Item *firstLeftOut(const QList<Item> &items, EngineRows &written);
    [[noreturn]] static void refuseTaken(const Item &item);
    void takeItems(const CompensationInput &input, const QString &number,
                   const QList<Item> &items);
    void insertItems(const CompensationInput &input, const QString &number,
                     const QList<Item> &items);
    void insertReceivableSides(const CompensationInput &input, const QString &number,
                               const QString &recNumber);
    void insertPayableSide(const CompensationInput &input, const QString &number,
                           const QString &payNumber, qint64 total);
    QString nextNumber(const QString &sequence, const QString &key);

    QSqlDatabase m_db;
};

} // namespace server::methods
