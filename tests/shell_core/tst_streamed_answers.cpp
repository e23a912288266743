// Answers larger than a frame, against a real compserver on a demo database: a list comes in
// chunk frames and is read straight into its record set; a connection that breaks in the
// middle is sent again once or leaves the record set as it was, and a damaged chunk is refused.

#include "platform/TClientDataSet.h"
#include "shell/CheckResultServ.h"
#include "shell/Errors.h"
#include "shell/ScriptedUiService.h"
#include "shell/ServerLogin.h"
#include "shell/Session.h"
#include "shell/TNetConnection.h"

#include "rpc/Message.h"
#include "rpc/Packet.h"

#include "RawClient.h"
#include "Relay.h"
#include "ServerProcess.h"

#include <QApplication>
#include <QCborMap>
#include <QFile>
#include <QtTest>

using namespace shell;

namespace {

// Small chunks and a client frame limit far below the list, so that every list streams.
constexpr int kChunk = 1024;
constexpr quint32 kClientFrameLimit = 2 * 1024;

// GetBoletosRec: every open receivable boleto of company 01, then those of client C001 only.
QCborArray receivables(const QString &clients = {})
{
    const QString none;
    return {QStringLiteral("01"), clients, none, none, none, none, none, 0, 0.0, 0.0,
            none, none, none, 0.0, 0.0, 0};
}

void load(TNetConnection &net, platform::TClientDataSet &into, const QCborArray &args)
{
    into.SetData(CheckResultServ(net.AppServer(QStringLiteral("GetBoletosRec"), args, {&into})));
}

// Every row and value, to compare two record sets with.
QList<QVariantList> contentOf(platform::TClientDataSet &set)
{
    QList<QVariantList> rows;
    for (int row = 0; row < set.RowCount(); ++row) {
        QVariantList values;
        for (int f = 0; f < set.FieldCount(); ++f)
            values += set.ValueAt(row, f);
        rows += values;
    }
    return rows;
}

} // namespace

class TestStreamedAnswers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listAboveTheFrameLimitArrivesWholeAndRight();
    void twoPacketsGoEachToItsRecordSet();
    void droppedStreamIsSentAgainOnce();
    void brokenStreamLeavesTheRecordSetAsItWas_data();
    void brokenStreamLeavesTheRecordSetAsItWas();

private:
    void connectThrough(TNetConnection &net, quint16 port);

    testutil::ServerProcess m_server{{testutil::ServerProcess::Database::Demo,
                                      1,
                                      {QStringLiteral("--stream-chunk"),
                                       QString::number(kChunk)}}};
    ScriptedUiService m_ui;
};

void TestStreamedAnswers::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QCOMPARE(ServerLogin(QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("ADMIN"),
                         testutil::demoPassword()),
             QString());
}

void TestStreamedAnswers::init()
{
    m_ui = ScriptedUiService();
    SetUi(&m_ui);
}

void TestStreamedAnswers::cleanup()
{
    SetUi(nullptr);
}

void TestStreamedAnswers::connectThrough(TNetConnection &net, quint16 port)
{
    net.SetHost(QStringLiteral("127.0.0.1"));
    net.SetPort(port);
    net.SetMaxFrameSize(kClientFrameLimit);
}

void TestStreamedAnswers::listAboveTheFrameLimitArrivesWholeAndRight()
{
    // Given the same database behind a server that sends its lists in one frame
    testutil::ServerProcess whole({testutil::ServerProcess::Database::Prepared, 1, {}});
    QVERIFY(QFile::copy(m_server.databasePath(), whole.databasePath()));
    QVERIFY2(whole.start(), qPrintable(whole.errorString()));
    testutil::RawClient reference;
    QVERIFY(reference.connectTo(whole.port()));
    QVERIFY(reference.login(QStringLiteral("ADMIN"), testutil::demoPassword()));
    const std::optional<rpc::Answer> inFrame =
        reference.call(QStringLiteral("GetBoletosRec"), receivables());
    QVERIFY(inFrame && inFrame->ok);
    const QCborValue inline_ = inFrame->value.toMap().value(QStringLiteral("data"));
    const qsizetype bytes = rpc::packetBytes(inline_).value_or(QByteArray()).size();
    QVERIFY2(bytes > 3 * qsizetype(kClientFrameLimit), qPrintable(QString::number(bytes)));
    platform::TClientDataSet expected;
    expected.SetData(inline_);

    // When a client whose frames stop at 2 KiB loads it in chunks of 1 KiB
    TNetConnection net;
    connectThrough(net, m_server.port());
    platform::TClientDataSet received;
    load(net, received, receivables());

    // Then every row and value is there, in order
    QVERIFY(received.RecordCount() > 10);
    QCOMPARE(received.RecordCount(), expected.RecordCount());
    QCOMPARE(contentOf(received), contentOf(expected));
    QCOMPARE(received.RecNo(), 1);
    // and the connection goes on with the next call
    QCOMPARE(net.AppServer(QStringLiteral("Ping")), QCborValue(QStringLiteral("pong")));
}

// GetContaItensComp answers a small packet (the payable boleto, inside the answer) and a
// larger one (its items, in chunks): each reaches the record set named for it.
void TestStreamedAnswers::twoPacketsGoEachToItsRecordSet()
{
    TNetConnection net;
    connectThrough(net, m_server.port());
    platform::TClientDataSet list;
    list.SetData(CheckResultServ(net.AppServer(
        QStringLiteral("GetCompensacao"),
        {QStringLiteral("01"), 0.0, 0.0, 0.0, 0.0, QString(), QString()}, {&list})));
    QVERIFY(!list.IsEmpty());
    int most = -1;
    double items = -1;
    for (int row = 0; row < list.RowCount(); ++row) {
        const double count =
            list.ValueAt(row, list.FieldByName(QStringLiteral("QTITENSCOMPPAG"))->Index())
                .toDouble();
        if (count > items) {
            items = count;
            most = row;
        }
    }
    const auto text = [&](const char *field) {
        return list.ValueAt(most, list.FieldByName(QString::fromLatin1(field))->Index())
            .toString();
    };
    const QCborArray args{text("CDEMPRESA"), text("NRLANCCOMPPAG"), text("IDTPITUTLCOMPAG")};

    platform::TClientDataSet payable, offered;
    const QCborArray answer =
        CheckResultServ(net.AppServer(QStringLiteral("GetContaItensComp"), args,
                                      {&payable, &offered}))
            .toArray();
    QVERIFY(rpc::deliveredPacketIndex(answer.at(1)) == 1); // the items came in chunks
    platform::SetDataAll({{&payable, answer.at(0)}, {&offered, answer.at(1)}});

    testutil::RawClient reference;
    QVERIFY(reference.connectTo(m_server.port()));
    QVERIFY(reference.login(QStringLiteral("ADMIN"), testutil::demoPassword()));
    const std::optional<rpc::Answer> gathered =
        reference.call(QStringLiteral("GetContaItensComp"), args);
    QVERIFY(gathered && gathered->ok);
    const QCborArray whole = gathered->value.toMap().value(QStringLiteral("data")).toArray();
    platform::TClientDataSet payableWhole, offeredWhole;
    payableWhole.SetData(whole.at(0));
    offeredWhole.SetData(whole.at(1));
    QCOMPARE(payable.RecordCount(), 1);
    QCOMPARE(contentOf(payable), contentOf(payableWhole));
    QCOMPARE(offered.RecordCount(), int(items));
    QCOMPARE(contentOf(offered), contentOf(offeredWhole));
}

void TestStreamedAnswers::droppedStreamIsSentAgainOnce()
{
    TNetConnection direct;
    connectThrough(direct, m_server.port());
    platform::TClientDataSet expected;
    load(direct, expected, receivables());

    // Frames of the first connection: 0 the Attach answer, then the list's chunks; it breaks
    // before the third chunk, and the call goes again on a new connection.
    testutil::Relay relay(m_server.port(), {3, -1, false});
    TNetConnection net;
    connectThrough(net, relay.port());
    platform::TClientDataSet received;
    load(net, received, receivables());
    QCOMPARE(contentOf(received), contentOf(expected));
}

void TestStreamedAnswers::brokenStreamLeavesTheRecordSetAsItWas_data()
{
    QTest::addColumn<int>("cutBefore");
    QTest::addColumn<int>("spoil");
    QTest::addColumn<QString>("message");
    QTest::newRow("connection lost for good in the middle")
        << 3 << -1
        << QStringLiteral("Falha na comunicação com o servidor de aplicação: não foi possível "
                          "conectar a 127.0.0.1:%1 (conexão recusada).");
    QTest::newRow("a damaged chunk")
        << -1 << 3
        << QStringLiteral("Falha na comunicação com o servidor de aplicação: resposta inválida "
                          "do servidor.");
}

void TestStreamedAnswers::brokenStreamLeavesTheRecordSetAsItWas()
{
    QFETCH(int, cutBefore);
    QFETCH(int, spoil);
    QFETCH(QString, message);
    testutil::Relay relay(m_server.port(), {cutBefore, spoil, true});
    TNetConnection net;
    connectThrough(net, relay.port());
    // Given a record set loaded before, with the list of one client
    platform::TClientDataSet set;
    TNetConnection direct;
    connectThrough(direct, m_server.port());
    load(direct, set, receivables(QStringLiteral("C001")));
    const QList<QVariantList> before = contentOf(set);
    QVERIFY(!before.isEmpty());

    // When the whole list breaks off on its way
    try {
        load(net, set, receivables());
        QFAIL("a broken answer was loaded");
    } catch (const EServerError &e) {
        QCOMPARE(e.Message(), message.contains(QLatin1String("%1"))
                                  ? message.arg(relay.port())
                                  : message);
    }
    // Then the record set holds what it held, and a later call loads normally
    QCOMPARE(contentOf(set), before);
    QVERIFY_THROWS_EXCEPTION(platform::EDatabaseError, set.SetData(rpc::deliveredPacket(0)));
    load(direct, set, receivables());
    QVERIFY(set.RecordCount() > before.size());
}

QTEST_MAIN(TestStreamedAnswers)
#include "tst_streamed_answers.moc"
