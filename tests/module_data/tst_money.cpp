// Money on the client: a value rounds once as it comes in, half away from zero on the decimal
// value it stands for; from there sums and comparisons are whole cents, exact in any order.

#include "data/Money.h"
#include "rpc/Money.h"

#include <QtTest>

#include <limits>

using fcm52000::data::Money;

class tst_Money : public QObject
{
    Q_OBJECT

private slots:
    void valuesRoundOnceAsTheyComeIn_data();
    void valuesRoundOnceAsTheyComeIn();
    void sumsAreExact();
    void agreesWithTheSharedRounding();
};

void tst_Money::valuesRoundOnceAsTheyComeIn_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("half a cent up") << 1.005 << qint64(101);
    QTest::newRow("half a cent away from zero") << -1.005 << qint64(-101);
    QTest::newRow("a tenth of a cent up") << 1.006 << qint64(101);
    QTest::newRow("below half a cent is nothing") << 0.004 << qint64(0);
    QTest::newRow("nor negative") << -0.004 << qint64(0);
    QTest::newRow("ten integer digits") << 9999999999.99 << qint64(999999999999);
    // A bound far beyond any amount stays the largest, it does not wrap around.
    QTest::newRow("saturates") << 1e20 << qint64(1'000'000'000'000'000'000);
    QTest::newRow("no number is nothing") << std::numeric_limits<double>::quiet_NaN()
                                          << qint64(0);
}

void tst_Money::valuesRoundOnceAsTheyComeIn()
{
    QFETCH(double, value);
    QFETCH(qint64, cents);
    const Money money = Money::FromValue(value);
    QCOMPARE(money.Cents(), cents);
    QCOMPARE(money.IsZero(), cents == 0);
    // What goes back into a field comes in again unchanged.
    QCOMPARE(Money::FromValue(money.Value()).Cents(), cents);
}

void tst_Money::sumsAreExact()
{
    // Ten items of 0,10 and their removal in another order: as doubles the sum would drift
    // off 1,00 and off 0; as cents it is exact, and so is the value written back.
    Money total;
    for (int i = 0; i < 10; ++i)
        total += Money::FromValue(0.1);
    QCOMPARE(total, Money::FromCents(100));
    QVERIFY(total.Value() == 1.0);
    QVERIFY(Money::FromValue(0.1) + Money::FromValue(0.2) == Money::FromValue(0.3));
    QVERIFY((Money::FromValue(0.1) + Money::FromValue(0.2)).Value() == 0.3);
    for (int i = 0; i < 10; ++i)
        total -= Money::FromValue(0.1);
    QVERIFY(total.IsZero());
    QVERIFY(Money::FromValue(1e20) > Money::FromValue(1e15));
    QVERIFY(Money::FromValue(1.004) < Money::FromValue(1.005));
}

QTEST_GUILESS_MAIN(tst_Money)
void tst_Money::agreesWithTheSharedRounding()
{
    // Amounts of every size near whole cents, near half cents and in between, both signs: the
    // client's cents are the server's.
    const double scales[] = {1e-3, 1, 1e3, 1e6, 1e9, 1e10, 1e11};
    const double offsets[] = {0, 1e-9, 0.0025, 0.004999, 0.005, 0.005001, 0.0075, 0.00999};
    for (double scale : scales) {
        for (int step = 0; step < 200; ++step) {
            for (double offset : offsets) {
                for (double sign : {1.0, -1.0}) {
                    const double value = sign * (std::floor(scale * (step + 0.37)) / 100 + offset);
                    QCOMPARE(Money::FromValue(value).Cents(), rpc::centsFromValue(value));
                }
            }
        }
    }
}

#include "tst_money.moc"
