// A list's rows read straight from each engine into a packet: the same values on SQLite and
// PostgreSQL, a streamed packet in chunks of exactly the chunk size (one frame each), and on
// PostgreSQL each statement prepared once per connection, and again on a connection opened
// anew; a write through the engine counts what it returns and sends a null text as NULL.

#include "AnswerStream.h"
#include "Database.h"
#include "PostgresDatabase.h"
#include "methods/PacketBuilder.h"
#include "methods/PostgresRows.h"
#include "methods/Sql.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace server;

namespace {

constexpr int kRows = 300;
constexpr qsizetype kChunk = 1024;
const QString kConnection = QStringLiteral("engine-rows");

const QList<rpc::FieldDef> kFields = {
    {QStringLiteral("K"), rpc::FieldKind::String, 10},
    {QStringLiteral("V"), rpc::FieldKind::Float, 0},
    {QStringLiteral("D"), rpc::FieldKind::DateTime, 0},
    {QStringLiteral("T"), rpc::FieldKind::String, 20},
};

const methods::Statement kSelect{
    QStringLiteral("SELECT K, V, D, T FROM T WHERE K >= ? AND (T IS NULL OR T <> ?) ORDER BY K"),
    {QStringLiteral("K0000"), QStringLiteral("não existe")}};

// Row `n` as the packet must carry it: every third value and text null, texts not ASCII.
QList<QVariant> expectedRow(int n)
{
    const QDate day = QDate(2026, 1, 1).addDays(n);
    return {QStringLiteral("K%1").arg(n, 4, 10, QLatin1Char('0')),
            n % 3 ? QVariant(n * 10.25) : QVariant(), rpc::daysFromDate(day),
            n % 3 == 1 ? QVariant() : QVariant(QStringLiteral("compensação %1").arg(n))};
}

bool exec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (values.isEmpty() ? query.exec(sql) : (query.prepare(sql), [&] {
            for (const QVariant &value : values)
                query.addBindValue(value);
            return query.exec();
        }()))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

QList<QList<QVariant>> rowsOf(const QByteArray &packet)
{
    QString error;
    const std::optional<rpc::Packet> decoded = rpc::decodePacket(packet, &error);
    if (!decoded)
        qWarning("%s", qPrintable(error));
    return decoded ? decoded->rows : QList<QList<QVariant>>();
}

qint64 preparedByUs(QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements"
                              " WHERE name LIKE 'compserver%'"));
    return query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

class tst_EngineRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void packetCarriesEveryValue();
    void streamedPacketLeavesInWholeChunks();
    void statementIsPreparedOncePerConnection();
    void writeCountsItsRowsAndBindsNullTexts();

private:
    QSqlDatabase open();

    QTemporaryDir m_dir;
    std::unique_ptr<testutil::PostgresDatabase> m_postgres;
    DatabaseSettings m_settings;
    QSqlDatabase m_db;
};

void tst_EngineRows::initTestCase_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

QSqlDatabase tst_EngineRows::open()
{
    QString error;
    QSqlDatabase db = openDatabase(kConnection, m_settings, OpenMode::Create, &error);
    if (!db.isOpen())
        qWarning("%s", qPrintable(error));
    return db;
}

void tst_EngineRows::init()
{
    QFETCH_GLOBAL(bool, postgres);
    if (postgres) {
        QString why;
        if (!testutil::postgresAvailable(&why))
            QSKIP(qPrintable(why));
        m_postgres = std::make_unique<testutil::PostgresDatabase>();
        QVERIFY2(m_postgres->create(&why), qPrintable(why));
        m_settings = m_postgres->settings().as<server::DatabaseSettings>();
    } else {
        m_settings.driver = kSqliteDriver;
        m_settings.name = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
        QFile::remove(m_settings.name);
    }
    m_db = open();
    QVERIFY(m_db.isOpen());
    QVERIFY(exec(m_db, QStringLiteral("CREATE TABLE T (K VARCHAR(10) PRIMARY KEY,"
                                      " V NUMERIC(15, 2), D %1, T VARCHAR(20))")
                           .arg(postgres ? QStringLiteral("DATE") : QStringLiteral("TEXT"))));
    QVERIFY(m_db.transaction());
    for (int n = 0; n < kRows; ++n) {
        const QList<QVariant> row = expectedRow(n);
        QVERIFY(exec(m_db, QStringLiteral("INSERT INTO T (K, V, D, T) VALUES (?, ?, ?, ?)"),
                     {row[0], row[1], rpc::dateFromDays(row[2].toDouble()).toString(Qt::ISODate),
                      row[3]}));
    }
    QVERIFY(m_db.commit());
}

void tst_EngineRows::cleanup()
{
    m_db = QSqlDatabase();
    closeDatabase(kConnection);
    m_postgres.reset();
}

void tst_EngineRows::packetCarriesEveryValue()
{
    CallContext ctx;
    ctx.db = m_db;
    methods::PacketBuilder builder(kFields, &ctx);
    builder.addRows(m_db, kSelect);
    const QCborValue slot = builder.finish(ctx);
    QCOMPARE(ctx.packets.size(), 1);
    QList<QList<QVariant>> expected;
    for (int n = 0; n < kRows; ++n)
        expected += expectedRow(n);
    QCOMPARE(rowsOf(ctx.packets.first()), expected);
}

void tst_EngineRows::streamedPacketLeavesInWholeChunks()
{
    // Given the packet in one piece
    CallContext whole;
    whole.db = m_db;
    methods::PacketBuilder inOne(kFields, &whole);
    inOne.addRows(m_db, kSelect);
    inOne.finish(whole);
    QVERIFY(whole.packets.first().size() > 5 * kChunk);

    // When it streams in chunks of 1 KiB
    CallContext ctx;
    ctx.db = m_db;
    ctx.stream = std::make_shared<AnswerStream>(7, kChunk, nullptr);
    methods::PacketBuilder builder(kFields, &ctx);
    builder.addRows(m_db, kSelect);
    const QCborValue answer = builder.finish(ctx);
    QCOMPARE(rpc::streamedPacketIndex(answer), qsizetype(0));

    // Then every chunk but the last is exactly the chunk size, each its own frame, and they
    // make the same rows
    QByteArray streamed;
    const QList<QByteArray> frames = ctx.stream->take(1 << 30);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        rpc::Chunk chunk;
        QVERIFY(rpc::decodeChunk(QByteArrayView(frames[i]).sliced(4), &chunk));
        QCOMPARE(chunk.seq, quint64(i));
        QCOMPARE(chunk.last, i == frames.size() - 1);
        if (!chunk.last)
            QCOMPARE(chunk.data.size(), kChunk);
        streamed += chunk.data.toByteArray();
    }
    QCOMPARE(frames.size(), (streamed.size() + kChunk - 1) / kChunk);
    QCOMPARE(rowsOf(streamed), rowsOf(whole.packets.first()));
}

void tst_EngineRows::statementIsPreparedOncePerConnection()
{
    QFETCH_GLOBAL(bool, postgres);
    if (!postgres)
        QSKIP("statements are prepared per call on SQLite");
    const methods::Statement count{QStringLiteral("SELECT COUNT(*) FROM T WHERE K >= ?"),
                                   {QStringLiteral("K0100")}};
    // Run twice: prepared once
    QVERIFY(methods::PostgresStatements::of(m_db));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(methods::scalar(m_db, count.sql, count.values).toLongLong(), kRows - 100);
    QCOMPARE(preparedByUs(m_db), 1);

    // A connection closed and opened again in place, or opened anew, prepares it again
    m_db.close();
    QVERIFY(m_db.open());
    QCOMPARE(preparedByUs(m_db), 0);
    QCOMPARE(methods::scalar(m_db, count.sql, count.values).toLongLong(), kRows - 100);
    QCOMPARE(preparedByUs(m_db), 1);
    m_db = QSqlDatabase();
    closeDatabase(kConnection);
    m_db = open();
    QCOMPARE(methods::scalar(m_db, count.sql, count.values).toLongLong(), kRows - 100);
    QCOMPARE(preparedByUs(m_db), 1);

    // And a query of Qt's with rows still to come does not stand in the way
    QSqlQuery pending(m_db);
    pending.setForwardOnly(true);
    QVERIFY(pending.exec(QStringLiteral("SELECT K FROM T ORDER BY K")));
    QVERIFY(pending.next());
    QCOMPARE(methods::scalar(m_db, count.sql, count.values).toLongLong(), kRows - 100);
}

void tst_EngineRows::writeCountsItsRowsAndBindsNullTexts()
{
    QFETCH_GLOBAL(bool, postgres);
    QVERIFY(m_db.transaction());
    // A write with RETURNING, run twice: its rows counted; a null text (not null as a Qt 6
    // QVariant) goes as NULL, as Qt's drivers send it
    const methods::Statement update{
        QStringLiteral("UPDATE T SET T = ? WHERE K < ? RETURNING K"),
        {QString(), QStringLiteral("K0010")}};
    for (int i = 0; i < 2; ++i)
        QCOMPARE(methods::runRows(m_db, update), 10);
    QVERIFY(methods::hasRow(m_db, {QStringLiteral("SELECT K FROM T WHERE K = ? AND T IS NULL"),
                                   {QStringLiteral("K0002")}}));

    // A failing write throws
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        methods::runRows(m_db, {QStringLiteral("INSERT INTO T (K) VALUES (?)"),
                                {QStringLiteral("K0000")}}));
    QVERIFY(m_db.rollback());
    if (postgres)
        QCOMPARE(preparedByUs(m_db), 3);
}

QTEST_GUILESS_MAIN(tst_EngineRows)
#include "tst_engine_rows.moc"
