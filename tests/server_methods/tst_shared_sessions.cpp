// Several server processes on one database share their sessions and request ids: a token
// made by one process attaches on another, a logout on one ends the session on all, only the
// token's hash is stored, and the answers older than the setting are deleted when a server
// starts. A row per engine.

#include "MethodsFixture.h"

#include "ErrorCodes.h"
#include "SessionStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Runs every test once per database engine against a main server and a second process on the same
// database. init() selects the engine and starts the second process the first time that engine
// comes up, then reuses it for later tests. The tests log in through one process, use the token
// through the other, and read the tables directly to see what was stored. The deletion test adds a
// short-lived third process, because deletion is tied to a server's start.
const QString kAdmin = QStringLiteral("ADMIN");

// A method that needs a session; its answer says whether the session held.
bool sessionHolds(testutil::RawClient &client)
{
    // A missing answer counts as a session that does not hold, just like a refusal.
    const std::optional<rpc::Answer> answer = client.call(QStringLiteral("GetGeral_Rec"));
    return answer && answer->ok;
}

QString answerCode(testutil::RawClient &client)
{
    const std::optional<rpc::Answer> answer = client.call(QStringLiteral("GetGeral_Rec"));
    // The placeholder keeps an empty optional from being dereferenced and shows up in the failed
    // comparison as a missing answer.
    return answer ? answer->code : QStringLiteral("<sem resposta>");
}

} // namespace

class tst_SharedSessions : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data, so Qt Test repeats each test function for every engine.
    void initTestCase_data() { fixture::addEngineRows(); }
    void init();
    void tokenOfOneProcessAttachesOnAnother();
    void logoutOnOneProcessEndsTheSessionOnAll();
    void databaseHoldsOnlyTheTokensHash();
    void oldRequestAnswersAreDeletedAtStart();

private:
    // A second server process on the first one's database.
    testutil::ServerProcess &second() { return *m_second.at(m_server.engine()); }
    std::unique_ptr<testutil::RawClient> client(quint16 port);

    fixture::DemoServer m_server;
    // Declared after m_server so that it is destroyed first: the second processes go before the
    // process whose database they share.
    std::map<testutil::Engine, std::unique_ptr<testutil::ServerProcess>> m_second;
};

void tst_SharedSessions::init()
{
    m_server.useCurrentEngine();
    // A failed check inside useCurrentEngine() returns only from that function, so the failure has
    // to be looked up here before going on.
    if (QTest::currentTestFailed() || m_second.count(m_server.engine()))
        return;
    testutil::ServerProcess::Options options;
    options.shareDatabaseOf = &m_server.process();
    auto process = std::make_unique<testutil::ServerProcess>(options);
    // A failed start returns before the map is filled, so the map holds only started processes. Qt
    // Test then skips the test body, and second() never looks up a missing engine.
    QVERIFY2(process->start(), qPrintable(process->errorString()));
    m_second[m_server.engine()] = std::move(process);
}

std::unique_ptr<testutil::RawClient> tst_SharedSessions::client(quint16 port)
{
    auto client = std::make_unique<testutil::RawClient>();
    // QVERIFY returns without a value and cannot be used in this function. The warning records the
    // cause, and the caller's login or attach check then fails.
    if (!client->connectTo(port))
        qWarning("no connection: %s", qPrintable(client->lastError()));
    return client;
}

void tst_SharedSessions::tokenOfOneProcessAttachesOnAnother()
{
    const auto first = client(m_server.port());
    QVERIFY2(first->login(kAdmin, testutil::demoPassword()), qPrintable(first->lastError()));
    const auto other = client(second().port());
    QVERIFY2(other->attach(first->token()), qPrintable(other->lastError()));
    QVERIFY(sessionHolds(*other));
    QVERIFY(sessionHolds(*first));
}

void tst_SharedSessions::logoutOnOneProcessEndsTheSessionOnAll()
{
    const auto first = client(m_server.port());
    QVERIFY2(first->login(kAdmin, testutil::demoPassword()), qPrintable(first->lastError()));
    const auto other = client(second().port());
    QVERIFY2(other->attach(first->token()), qPrintable(other->lastError()));
    // This passes on any answer, even a refusal; the checks below are what prove that the session
    // ended.
    QVERIFY(other->call(QStringLiteral("Logout")));

    // The first connection is still open and did not log out itself, so the code must come from
    // the server finding the session gone.
    QCOMPARE(answerCode(*first), server::codes::kNoSession);
    const auto late = client(second().port());
    QVERIFY(!late->attach(first->token()));
}

void tst_SharedSessions::databaseHoldsOnlyTheTokensHash()
{
    const auto first = client(m_server.port());
    QVERIFY2(first->login(kAdmin, testutil::demoPassword()), qPrintable(first->lastError()));
    const QString token = first->token();
    QSqlDatabase db = m_server.db();
    QCOMPARE(fixture::scalar(db, QStringLiteral("SELECT COUNT(*) FROM SESSAO WHERE HASHTOKEN = ?"),
                             {token}).toInt(),
             0);
    // Finding the row by the hash also shows that the session was stored, so the zero count above
    // does not come from an empty table.
    QCOMPARE(fixture::scalar(db, QStringLiteral("SELECT CDOPERADOR FROM SESSAO WHERE HASHTOKEN = ?"),
                             {server::SessionStore::tokenHash(token)}).toString(),
             kAdmin);
}

void tst_SharedSessions::oldRequestAnswersAreDeletedAtStart()
{
    QSqlDatabase db = m_server.db();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO RPCREQUISICAO (RID, CDOPERADOR, DSRESUMO,"
                                  " DTCRIACAO, RESPOSTA) VALUES (?, 'ADMIN', '-', ?, ?)"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The ages are in seconds and lie on either side of the 3600 passed to the third server: 7200
    // is past the limit and must go, 60 is within it and must stay.
    for (const auto &[id, age] : {std::pair{"velha", 7200}, std::pair{"recente", 60}}) {
        // Values bind by position, and exec() restarts the count, so each pass must add all three
        // in the order of the placeholders.
        insert.addBindValue(QString::fromLatin1(id));
        insert.addBindValue(now.addSecs(-age).toString(Qt::ISODate));
        insert.addBindValue(QByteArray("\xf6", 1));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    testutil::ServerProcess::Options options;
    options.shareDatabaseOf = &m_server.process();
    options.serveArguments = {QStringLiteral("--request-keep"), QStringLiteral("3600")};
    testutil::ServerProcess third(options);
    // The rows must be in the table before this start, since the deletion happens then; the
    // servers already running have their own start behind them.
    QVERIFY2(third.start(), qPrintable(third.errorString()));

    const QString remaining = QStringLiteral("SELECT COUNT(*) FROM RPCREQUISICAO WHERE RID = ?");
    QCOMPARE(fixture::scalar(db, remaining, {QStringLiteral("velha")}).toInt(), 0);
    QCOMPARE(fixture::scalar(db, remaining, {QStringLiteral("recente")}).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_SharedSessions)
#include "tst_shared_sessions.moc"
