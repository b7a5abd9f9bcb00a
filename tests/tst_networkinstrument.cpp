// The network client (Telnet, login dialogue, receive buffer) against the instrument
// simulator in network mode on 127.0.0.1: login, banner, the start of a logging run
// and the data lines, and the instrument's faults.

#include "SimulatorProcess.h"
#include "TelnetLoginRun.h"

#include "instrument/LoudnessDataParser.h"
#include "instrument/NetworkLogin.h"
#include "instrument/ReceiveBuffer.h"
#include "instrument/TelnetClient.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A login takes about a second: two answers, each framed by pauses of 250 ms. A
// silent instrument is given up after this wait.
constexpr auto kLoginWait = 3s;

TInstrumentInfo instrumentAt(int port, const QString &sUserName, const QString &sPassword)
{
    TInstrumentInfo record;
    record.sInstrumentName = QStringLiteral("New instrument");
    record.sHostName = QStringLiteral("127.0.0.1");
    record.iPort = port;
    record.sUserName = sUserName;
    record.sPassword = sPassword;
    return record;
}

// The client side of one network instrument, as the logging worker holds it.
struct Client
{
    TelnetClient telnet;
    TReceiveBuffer rx;
    NetworkLogin login{telnet, rx};

    int logIn(TInstrumentInfo &record)
    {
        QString sFailure;
        const int result = RunTelnetLogin(telnet, login, record, sFailure, kLoginWait);
        rx.clear();
        return result;
    }
    // A command written as the worker writes it: the text and CR.
    void command(const QString &sText) { telnet.sendText(sText + QLatin1Char('\r')); }
};

// The valid records in a text of data lines.
QList<TLoudnessDataRec> samples(const QString &text)
{
    QList<TLoudnessDataRec> records = ParseLoudnessData(text, 0);
    records.removeIf([](const TLoudnessDataRec &record) { return !record.bValid; });
    return records;
}

} // namespace

class TestNetworkInstrument : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void login_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        const QStringList identity{"--user", "tech", "--password", "pa55", "--serial", "4321", "--unit-name", "Control Room B"};
        QTest::newRow("logged in") << identity << "pa55" << int(tlLoggedIn);
        QTest::newRow("wrong password") << identity << "pa56" << int(tlRefused);
        QTest::newRow("instrument refuses") << identity + QStringList{"--fault", "refuse-login"} << "pa55" << int(tlRefused);
        QTest::newRow("never prompts") << identity + QStringList{"--fault", "no-prompt"} << "pa55" << int(tlNoResponse);
    }
    // clang-format on
    void login()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(int, result);
        START_SIMULATOR(sim, QStringList{"--network"} + arguments);
        Client client;

        TInstrumentInfo record = instrumentAt(sim.networkPort(), QStringLiteral("tech"), password);
        QCOMPARE(client.logIn(record), result);
        // A refusal closes the connection; a test without an answer drops its own.
        QCOMPARE(client.telnet.isConnected(), result == tlLoggedIn);
        TInstrumentInfo expected = instrumentAt(sim.networkPort(), QStringLiteral("tech"), password);
        if (result == tlLoggedIn) {
            expected.iSerialNo = 4321;
            expected.sInstrumentName = QStringLiteral("Control Room B");
        }
        QCOMPARE(record, expected);
    }

    // The start as the worker runs it: stop commands, then the start command, whose
    // reply is the first complete text and the initialization line the second; the
    // data lines follow, one per second of timecode.
    void startsLoggingAfterLogin()
    {
        START_SIMULATOR(sim, {"--network", "--start-timecode", "10:20:30:00", "--speed", "5"});
        Client client;
        TInstrumentInfo record = instrumentAt(sim.networkPort(), QStringLiteral("operator"), QStringLiteral("secret"));
        QCOMPARE(client.logIn(record), tlLoggedIn);

        client.command(QStringLiteral(".SP15,19"));
        client.command(QStringLiteral(".SP15,19"));
        QTest::qWait(300);
        QVERIFY(!client.rx.hasCompleteText());
        client.command(QStringLiteral(".SP15,18"));
        QTRY_VERIFY_WITH_TIMEOUT(client.rx.hasCompleteText(), 1200);
        QCOMPARE(client.rx.takeText(), QStringLiteral("OK"));

        QTRY_VERIFY_WITH_TIMEOUT(client.rx.hasCompleteText(), 2000);
        const QString initLine = client.rx.takeText();
        TSessionInfo session;
        ParseInitData(initLine, session);
        QVERIFY2(session.rLoudnessSetup.bValid, qPrintable(initLine));

        QString data;
        QTRY_VERIFY_WITH_TIMEOUT((data += client.rx.takeText(), samples(data).size() >= 4), 5000);
        const QList<TLoudnessDataRec> records = samples(data);
        const QStringList timecodes{"10:20:30:00", "10:20:31:00", "10:20:32:00", "10:20:33:00"};
        for (int i = 0; i < timecodes.size(); ++i) {
            QCOMPARE(records.at(i).sTimeCode, timecodes.at(i));
            QVERIFY(!records.at(i).bPaused);
        }

        // Stopped, the instrument sends nothing more.
        client.command(QStringLiteral(".SP15,19"));
        QTest::qWait(300);
        client.rx.takeText();
        QTest::qWait(600);
        QVERIFY(client.rx.pendingText().isEmpty());
    }

    // clang-format off
    void faultAfterDataLines_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("drop after 3") << "--drop-after" << true;
        QTest::newRow("stall after 3") << "--stall-after" << false;
    }
    // clang-format on
    void faultAfterDataLines()
    {
        QFETCH(QString, fault);
        QFETCH(bool, dropped);
        START_SIMULATOR(sim, {"--network", fault, "3", "--speed", "10"});
        Client client;
        TInstrumentInfo record = instrumentAt(sim.networkPort(), QStringLiteral("operator"), QStringLiteral("secret"));
        QCOMPARE(client.logIn(record), tlLoggedIn);

        QSignalSpy disconnected(&client.telnet, &TelnetClient::disconnected);
        client.command(QStringLiteral(".SP15,18"));
        QTRY_COMPARE_WITH_TIMEOUT(samples(client.rx.pendingText()).size(), 3, 5000);
        if (dropped) {
            QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 5000);
        } else {
            // Ten line intervals: a stalled instrument neither sends nor hangs up.
            QTest::qWait(10 * 100);
            QCOMPARE(disconnected.size(), 0);
        }
        QCOMPARE(client.telnet.isConnected(), !dropped);
        QCOMPARE(samples(client.rx.pendingText()).size(), 3);

        if (dropped) {
            // The instrument serves the next connection.
            QCOMPARE(client.logIn(record), tlLoggedIn);
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkInstrument)
#include "tst_networkinstrument.moc"
