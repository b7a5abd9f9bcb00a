#include "TelnetLoginRun.h"

#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"

#include "TelnetInstrumentServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;
using Fault = TelnetServerOptions::Fault;

Q_DECLARE_METATYPE(TelnetServerOptions)

namespace {

// A login takes about a second: two answers, each framed by pauses of 250 ms.
constexpr auto kLoginWait = 4s;
// Long enough for a login to have happened, were it going to.
constexpr auto kSilentWait = 2s;

QByteArray command(int verb, int option)
{
    return QByteArray{} + char(255) + char(verb) + char(option);
}

// A client that takes the terminal type and refuses everything else answers a
// Unix telnetd's opening exactly so.
QList<QByteArray> politeAnswers()
{
    constexpr int WILL = 251, WONT = 252, DONT = 254;
    QList<QByteArray> answers{
        command(WILL, 24), command(WONT, 32), command(WONT, 35), command(WONT, 39),
        command(WONT, 31), command(DONT, 1),  command(DONT, 3),  command(WONT, 33),
    };
    std::sort(answers.begin(), answers.end());
    return answers;
}

TInstrumentInfo instrumentAt(quint16 port, const QString &sPassword = QStringLiteral("secret"))
{
    TInstrumentInfo record;
    record.sInstrumentName = QStringLiteral("New instrument");
    record.sHostName = QStringLiteral("127.0.0.1");
    record.iPort = port;
    record.sUserName = QStringLiteral("operator");
    record.sPassword = sPassword;
    record.iSerialNo = 99;
    return record;
}

} // namespace

class TestTelnetLogin : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void logsInAndReadsBanner_data()
    {
        QTest::addColumn<TelnetServerOptions>("options");

        const TelnetServerOptions telnetd;
        QTest::newRow("telnetd") << telnetd;

        TelnetServerOptions mixedCase = telnetd;
        mixedCase.aLoginPrompt = "\r\nStudio 3 Login: ";
        mixedCase.aPasswordPrompt = "PassWord: ";
        QTest::newRow("prompts in mixed case") << mixedCase;

        TelnetServerOptions eager = telnetd;
        eager.bPromptWithNegotiation = true;
        QTest::newRow("prompt in the delivery of the option requests") << eager;

        TelnetServerOptions slow = telnetd;
        slow.iBannerDelayMs = 400;
        QTest::newRow("banner after checking") << slow;

        TelnetServerOptions plain = telnetd;
        plain.bNegotiate = false;
        QTest::newRow("no option negotiation") << plain;
    }
    // clang-format on
    void logsInAndReadsBanner()
    {
        QFETCH(TelnetServerOptions, options);
        TelnetInstrumentServer server;
        server.setOptions(options);
        QVERIFY(server.listen());
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);

        TInstrumentInfo record = instrumentAt(server.port());
        QString sFailure;
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kLoginWait), tlLoggedIn);
        QCOMPARE(record.iSerialNo, 1234);
        QCOMPARE(record.sInstrumentName, "Studio 3");
        QCOMPARE(login.RXData(), " ");

        const TelnetSessionRecord session = server.sessions().value(0);
        QCOMPARE(session.lines, (QList<QByteArray>{"operator\r\n", "secret\r\n"}));
        QVERIFY(session.bLoggedIn);
        if (options.bNegotiate) {
            QCOMPARE(session.aTerminalType, "dumb");
            QList<QByteArray> answers = session.negotiation;
            std::sort(answers.begin(), answers.end());
            QCOMPARE(answers, politeAnswers());
        }

        // While the client is connected a further test gives no response and
        // leaves its record alone.
        TInstrumentInfo other = instrumentAt(server.port());
        QCOMPARE(RunTelnetLogin(telnet, login, other, sFailure, kLoginWait), tlNoResponse);
        QCOMPARE(other, instrumentAt(server.port()));
        QCOMPARE(server.sessions().size(), 1);
    }

    // Letters beyond ASCII go out in the 8-bit code page the login reads, so such
    // credentials log in; a character outside it is found before anything is sent.
    void credentialsGoOutInLatin1()
    {
        TelnetInstrumentServer server;
        TelnetServerOptions options;
        options.aUserName = QStringLiteral("Søren").toLatin1();
        options.aPassword = QStringLiteral("blåbærgrød").toLatin1();
        server.setOptions(options);
        QVERIFY(server.listen());
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);
        TInstrumentInfo record = instrumentAt(server.port(), QStringLiteral("blåbærgrød"));
        record.sUserName = QStringLiteral("Søren");
        QString sFailure;
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kLoginWait), tlLoggedIn);
        QCOMPARE(server.sessions().value(0).lines, (QList<QByteArray>{"S\xF8ren\r\n",
                                                                      "bl\xE5"
                                                                      "b\xE6rgr\xF8"
                                                                      "d\r\n"}));

        QCOMPARE(TelnetClient::unsendableCharacters(QStringLiteral("blåbær")), QString());
        QCOMPARE(TelnetClient::unsendableCharacters(QString::fromUtf8(u8"€uro-łódź-€")), QString::fromUtf8(u8"€łź"));
    }

    // clang-format off
    void refusedLoginKeepsRecord_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("bannerDelayMs");
        QTest::newRow("wrong password") << Fault::None << "guess" << 0;
        QTest::newRow("instrument refuses") << Fault::RefuseLogin << "secret" << 0;
        // The banner then comes after the answer's pause and is handled at once.
        QTest::newRow("refusal after checking") << Fault::None << "guess" << 400;
    }
    // clang-format on
    void refusedLoginKeepsRecord()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, password);
        QFETCH(int, bannerDelayMs);
        TelnetInstrumentServer server;
        TelnetServerOptions options;
        options.fault = fault;
        options.iBannerDelayMs = bannerDelayMs;
        server.setOptions(options);
        QVERIFY(server.listen());
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);

        TInstrumentInfo record = instrumentAt(server.port(), password);
        QString sFailure;
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kLoginWait), tlRefused);
        QCOMPARE(record, instrumentAt(server.port(), password));
        QVERIFY(!telnet.isConnected());
    }

    // clang-format off
    void silentInstrumentGivesNoResponse_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("never prompts") << Fault::NoPrompt;
        QTest::newRow("prompt split over two deliveries") << Fault::SplitPrompts;
    }
    // clang-format on
    void silentInstrumentGivesNoResponse()
    {
        QFETCH(Fault, fault);
        TelnetInstrumentServer server;
        TelnetServerOptions options;
        options.fault = fault;
        server.setOptions(options);
        QVERIFY(server.listen());
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);

        TInstrumentInfo record = instrumentAt(server.port());
        QString sFailure;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kSilentWait), tlNoResponse);
        QVERIFY(clock.elapsed() >= 1900);
        QCOMPARE(record, instrumentAt(server.port()));
        QVERIFY(server.sessions().value(0).lines.isEmpty());
        QVERIFY(sFailure.isEmpty());
    }

    // The connect itself outlasts the wait: the test gives up with "no response" and
    // leaves nothing connecting; the credentials never go out behind the operator's
    // back, and the next test starts afresh and succeeds.
    void slowHandshakeLeavesNothingConnecting()
    {
        TelnetInstrumentServer server;
        TelnetServerOptions options;
        options.iHandshakeDelayMs = 1500;
        server.setOptions(options);
        QVERIFY(server.listen());
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);

        TInstrumentInfo record = instrumentAt(server.port());
        QString sFailure;
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, 300ms), tlNoResponse);
        // Long enough for the system's retried connect to have got through.
        QTest::qWait(3500);
        QVERIFY(!telnet.isConnected());
        for (const TelnetSessionRecord &session : server.sessions())
            QVERIFY(session.lines.isEmpty());

        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kLoginWait), tlLoggedIn);
    }

    // clang-format off
    void unreachableInstrumentFailsAtOnce_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("port 0") << 0;
        QTest::newRow("port 65536") << 65536;
        QTest::newRow("nobody listening") << -1;
    }
    // clang-format on
    void unreachableInstrumentFailsAtOnce()
    {
        QFETCH(int, port);
        if (port < 0) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);
        TInstrumentInfo record = instrumentAt(0);
        record.iPort = port;

        QString sFailure;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kLoginWait), tlFailed);
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY(!sFailure.isEmpty());
    }

    // After the login, lines go out with CR LF and received text is assembled into
    // complete texts for the taker, read as Latin-1 with the protocol's bytes removed.
    void exchangesTextAfterLogin()
    {
        TelnetInstrumentServer server;
        QVERIFY(server.listen());
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);
        TInstrumentInfo record = instrumentAt(server.port());
        QString sFailure;
        QCOMPARE(RunTelnetLogin(telnet, login, record, sFailure, kLoginWait), tlLoggedIn);

        QSignalSpy lines(&server, &TelnetInstrumentServer::lineReceived);
        telnet.sendLine(QStringLiteral(".SP15,18"));
        QTRY_COMPARE(lines.size(), 1);
        QCOMPARE(server.sessions().value(0).lines.last(), ".SP15,18\r\n");

        rx.takeText();
        server.sendToClients("L;12:34:56:00;2;-3.1;");
        server.sendToClients("-21.0;-24.5;-23.0;\r\n");
        QTRY_VERIFY(rx.hasCompleteText());
        QCOMPARE(rx.takeText(), "L;12:34:56:00;2;-3.1;-21.0;-24.5;-23.0;");
        QVERIFY(!rx.hasCompleteText());

        // A data byte 255 travels doubled, as IAC IAC; the other option bytes are data.
        server.sendToClients("\xff\xc5\xd8\xc6ok\xfb\xfd\n\r");
        QTRY_VERIFY(rx.hasCompleteText());
        QCOMPARE(rx.takeText(), QString::fromUtf8(u8"\u00FF\u00C5\u00D8\u00C6ok\u00FB\u00FD"));

        // A bare CR travels as CR NUL.
        server.sendToClients(QByteArray("a\r\0b\r\n", 6));
        QTRY_VERIFY(rx.hasCompleteText());
        QCOMPARE(rx.takeText(), "a\rb");
    }

    // Deliveries that arrive while a prompt is being answered are not lost to the
    // flush before the answer: the login text holds everything after the password
    // prompt, each delivery that ended with a line end having lost it.
    void loginTextKeepsDeliveriesDuringAnswer()
    {
        TelnetClient telnet;
        TReceiveBuffer rx;
        NetworkLogin login(telnet, rx);
        login.StartLogin(QStringLiteral("operator"), QStringLiteral("secret"));

        login.TelnetDataAvailable(QStringLiteral("Password: "));
        login.TelnetDataAvailable(QStringLiteral("Last login today\r\n"));
        QTest::qWait(600);
        login.TelnetDataAvailable(QStringLiteral("Serial Number: 01234\r\n"));
        QVERIFY(!login.LoginComplete());
        login.TelnetDataAvailable(QStringLiteral("Unit Name.: Studio 3\n\r"));
        QVERIFY(login.LoginComplete());
        QCOMPARE(login.RXData(), "Last login todaySerial Number: 01234Unit Name.: Studio 3\n\r");
    }
};

QTEST_GUILESS_MAIN(TestTelnetLogin)
#include "tst_telnetlogin.moc"
