// The shell's link over TLS against a real compserver started with a certificate made for
// this run: the whole login and a method call, with the certificate pinned or checked
// against a CA file, and every way the link must refuse a server it cannot trust.

#include "shell/Errors.h"
#include "shell/ServerLogin.h"
#include "shell/Session.h"
#include "shell/TNetConnection.h"

#include "ServerProcess.h"

#include "rpc/RpcClient.h"

#include <QCborMap>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

// Lets a whole rpc::TlsSettings travel through QVariant, which is how QTest::addColumn and QFETCH
// hand a row's value to a test. It has to stand before the first use of the type in a column.
Q_DECLARE_METATYPE(rpc::TlsSettings)

class TestTlsLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loginAndCallOverTls_data();
    void loginAndCallOverTls();
    void untrustedServerIsRefused_data();
    void untrustedServerIsRefused();
    void plainClientGetsNoAnswerFromTlsServer();

private:
    QString login(const rpc::TlsSettings &tls);

    // Holds the certificate and key files. Members are destroyed in reverse order, so the server
    // declared below stops before its files are removed.
    QTemporaryDir m_dir;
    QString m_certFile;
    // Digest of the server's certificate as text, two characters to a byte; the rows below take it
    // apart in such pairs.
    QByteArray m_pin;
    // One server for the whole run: started once in initTestCase() and used by every test through
    // its port.
    std::unique_ptr<testutil::ServerProcess> m_server;
};

// Runs once before the tests. A check that fails here makes Qt Test skip them all, so none of them
// runs without a server, a certificate file and a pin. The openssl program must be found on the
// path.
void TestTlsLink::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_certFile = m_dir.filePath(QStringLiteral("server.pem"));
    const QString keyFile = m_dir.filePath(QStringLiteral("server.key"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
                   QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), m_certFile});
    QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0,
             openssl.readAllStandardError().constData());
    QFile cert(m_certFile);
    QVERIFY(cert.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(cert.readAll());
    // Exactly one certificate must come out of the file; first() below would be invalid on an
    // empty list.
    QCOMPARE(chain.size(), 1);
    m_pin = rpc::certificateDigest(chain.first());

    testutil::ServerProcess::Options options;
    options.serveArguments = {QStringLiteral("--cert"), m_certFile, QStringLiteral("--key"),
                              keyFile};
    m_server = std::make_unique<testutil::ServerProcess>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

// Empty when the login went through.
QString TestTlsLink::login(const rpc::TlsSettings &tls)
{
    // ServerLogin takes no TLS argument, so the settings reach it through the session. Starting
    // from a new session also drops the token of the row before, so the token checks speak of this
    // login alone.
    Session session;
    session.serverTls = tls;
    SetSession(session);
    return ServerLogin(QStringLiteral("127.0.0.1"), m_server->port(), QStringLiteral("ADMIN"),
                       testutil::demoPassword());
}

// Reads m_pin and m_certFile, which Qt Test allows because initTestCase() runs before any data
// function.
void TestTlsLink::loginAndCallOverTls_data()
{
    QTest::addColumn<rpc::TlsSettings>("tls");
    QByteArray colons;
    // Writes the pin as a person might copy it: "3fa2" gives "3F" at i = 0 without a colon, then
    // ":A2" at i = 2, so "3F:A2".
    for (int i = 0; i < m_pin.size(); i += 2)
        colons += (i ? ":" : "") + m_pin.mid(i, 2).toUpper();
    // The values stand for TLS on, CA file, pin and peer name, in that order; an empty one is not
    // given.
    QTest::newRow("pinned") << rpc::TlsSettings{true, {}, m_pin, {}};
    QTest::newRow("pin typed with colons")
        << rpc::TlsSettings{true, {}, rpc::normalisedPin(QString::fromLatin1(colons)), {}};
    QTest::newRow("CA file, peer name") << rpc::TlsSettings{true, m_certFile, {}, "localhost"};
    // With no peer name, the dialled address itself must be covered by the certificate.
    QTest::newRow("CA file, address in the certificate")
        << rpc::TlsSettings{true, m_certFile, {}, {}};
}

void TestTlsLink::loginAndCallOverTls()
{
    QFETCH(rpc::TlsSettings, tls);
    QCOMPARE(login(tls), QString());
    QVERIFY(!CurrentSession().token.isEmpty());

    // Only host and port are set here; the rest of what the call needs comes from the session that
    // login() left behind.
    TNetConnection connection;
    connection.SetHost(QStringLiteral("127.0.0.1"));
    connection.SetPort(m_server->port());
    const QCborMap result = connection.AppServer(QStringLiteral("GetGeral_Rec")).toMap();
    QVERIFY2(result.value(QStringLiteral("ok")).toBool(),
             qPrintable(result.value(QStringLiteral("message")).toString()));
    QVERIFY(connection.Connected());
}

void TestTlsLink::untrustedServerIsRefused_data()
{
    QTest::addColumn<rpc::TlsSettings>("tls");
    QTest::addColumn<QString>("reason");
    QByteArray wrongPin = m_pin;
    // Changes one digit to another valid hex digit, 'a' to 'b' and anything else to 'a', so the
    // pin is refused for its value and not for its length or form.
    wrongPin[0] = wrongPin[0] == 'a' ? 'b' : 'a';
    QTest::newRow("another pin") << rpc::TlsSettings{true, {}, wrongPin, {}}
                                 << QStringLiteral("não é o fixado");
    // The same CA file that is accepted in the other test, so only the name can cause the refusal.
    QTest::newRow("name not in the certificate")
        << rpc::TlsSettings{true, m_certFile, {}, "outro.exemplo"}
        << QStringLiteral("conexão segura");
    QTest::newRow("self-signed against the system authorities")
        << rpc::TlsSettings{true, {}, {}, {}} << QStringLiteral("conexão segura");
    QTest::newRow("plain against a TLS server")
        << rpc::TlsSettings{} << QStringLiteral("Falha na comunicação");
}

void TestTlsLink::untrustedServerIsRefused()
{
    QFETCH(rpc::TlsSettings, tls);
    QFETCH(QString, reason);
    const QString error = login(tls);
    // The general text comes first in each refusal; the row's reason then tells which check
    // refused, so a server that is merely down would not pass for a bad pin.
    QVERIFY2(error.startsWith(QStringLiteral("Falha na comunicação com o servidor de aplicação")),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(CurrentSession().token.isEmpty());
}

void TestTlsLink::plainClientGetsNoAnswerFromTlsServer()
{
    // The raw client, as `compserver call` uses it: no answer is read from TLS bytes.
    rpc::RpcClient client;
    QString error;
    // Connecting succeeds because it needs no TLS; the mismatch shows only when the login waits
    // for an answer.
    QVERIFY(client.connectToServer(QStringLiteral("127.0.0.1"), m_server->port(), 5000, &error));
    QVERIFY(!client.login(QStringLiteral("ADMIN"), testutil::demoPassword(), &error));
    QVERIFY(client.lastFailure() != rpc::RpcClient::Failure::None);
}

QTEST_MAIN(TestTlsLink)
#include "tst_tls_link.moc"
