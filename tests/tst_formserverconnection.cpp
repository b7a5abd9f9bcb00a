// The database server editor alone, its messages answered through the dialog
// seam, and its "Test connection" against a PostgreSQL server of the test's
// own: a connection, a wrong password, nothing listening, and a server that
// does not answer, which the window waits for without being held.

#include "EventLoopWatch.h"
#include "PostgresCluster.h"

#include "settings/SettingsFile.h"
#include "ui/dialogs/FormServerConnection.h"
#include "ui/platform/DialogSeam.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

using namespace DialogSeam;

namespace {

// Builds a server entry aimed at the "postgres" database with SSL disabled, so only host, port and
// credentials vary between the tests.
TDatabaseServer server(const QString &sHost, int iPort, const QString &sUser, const QString &sPassword)
{
    TDatabaseServer s;
    s.sHost = sHost;
    s.iPort = iPort;
    s.sDatabase = QStringLiteral("postgres");
    s.sUser = sUser;
    s.sPassword = sPassword;
    s.sSslMode = QStringLiteral("disable");
    return s;
}

// A port on loopback where nothing listens: one a listener had a moment ago.
quint16 closedPort()
{
    // The listener closes when it goes out of scope at return, so the port it held is free again;
    // if listening fails the result is 0.
    QTcpServer listener;
    return listener.listen(QHostAddress::LocalHost) ? listener.serverPort() : 0;
}

} // namespace

class TestFormServerConnection : public QObject
{
    Q_OBJECT

    PostgresCluster m_cluster;
    TSettings m_settings;
    // Filled once by initTestCase from the cluster's connection string and shared by every test
    // that connects.
    QString m_sUser;
    QString m_sPassword;

    // Reads the result label by object name; each test asks for it only after the dialog is built.
    QString label(const TfrmServerConnection &dialog) const
    {
        return dialog.findChild<QLabel *>("lblTestResult")->text();
    }
    // The dialog counts as busy while its server group box is disabled, which is how a running
    // connection test shows.
    bool busy(const TfrmServerConnection &dialog) const
    {
        return !dialog.findChild<QGroupBox *>("grpServer")->isEnabled();
    }

private slots:
    void initTestCase()
    {
        // Any failure to start the cluster ends the whole test case here, with the cluster's own
        // reason as the message.
        QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
        // The connection string is split on single spaces into key=value parts; for example
        // "user=logger" yields "logger" as the field after the first '='.
        for (const QString &sPart : m_cluster.connInfo().split(u' ')) {
            if (sPart.startsWith(QStringLiteral("user=")))
                m_sUser = sPart.section(u'=', 1);
            else if (sPart.startsWith(QStringLiteral("password=")))
                m_sPassword = sPart.section(u'=', 1);
        }
        // Both credentials are needed by every test that reaches the cluster, so an incomplete
        // connection string stops the run early.
        QVERIFY(!m_sUser.isEmpty() && !m_sPassword.isEmpty());
    }

    void fieldsMakeTheServer()
    {
        TfrmServerConnection dialog(m_settings);
        // An IPv6 address and a password with a quote and a backslash must pass through the fields
        // and come back unchanged, field for field.
        TDatabaseServer prepared = server(QStringLiteral("2001:db8::7"), 6543, QStringLiteral("logger"),
                                          QStringLiteral("it's \\ secret"));
        prepared.sSslMode = QStringLiteral("verify-full");
        dialog.PrepareFor(prepared);
        QCOMPARE(dialog.Server(), prepared);
        QCOMPARE(dialog.findChild<QLineEdit *>("editPassword")->echoMode(), QLineEdit::Password);

        // An empty server resets the form to its defaults: port 5432, SSL mode "prefer", and four
        // SSL choices in the combo box.
        dialog.PrepareFor(TDatabaseServer{});
        QCOMPARE(dialog.findChild<QSpinBox *>("editPort")->value(), 5432);
        QCOMPARE(dialog.findChild<QComboBox *>("cbSslMode")->currentData().toString(), QStringLiteral("prefer"));
        QCOMPARE(dialog.findChild<QComboBox *>("cbSslMode")->count(), 4);
    }

    // clang-format off
    void okWantsAHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("messages");
        // Each row gives the typed host, the result Run must return and how many messages appear;
        // hosts that are empty, contain a space or look like a URL are refused with one message.
        QTest::newRow("name") << "db.example" << int(QDialog::Accepted) << 0;
        QTest::newRow("address") << "127.0.0.1" << int(QDialog::Accepted) << 0;
        QTest::newRow("empty") << "" << int(QDialog::Rejected) << 1;
        QTest::newRow("blank") << "db example" << int(QDialog::Rejected) << 1;
        QTest::newRow("URL") << "postgresql://db.example" << int(QDialog::Rejected) << 1;
    }
    // clang-format on

    void okWantsAHost()
    {
        QFETCH(QString, host);
        QFETCH(int, result);
        QFETCH(int, messages);
        TfrmServerConnection dialog(m_settings);
        dialog.PrepareFor(TDatabaseServer{});
        QStringList texts;
        // The message answerer records each text and answers OK; the dialog answerer types the
        // host and presses OK in place of a user.
        ScopedAnswerers seam(
            [&texts](const TMessageRequest &request) {
                texts << request.sText;
                return int(mbOK);
            },
            [&host](QDialog &shown) {
                shown.findChild<QLineEdit *>("editHost")->setText(host);
                QTest::mouseClick(shown.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
                // When OK left the dialog open (result still 0), rejecting it ends the modal run
                // so Run can return Rejected.
                if (!shown.result())
                    shown.reject();
                return shown.result();
            });
        QCOMPARE(dialog.Run(), result);
        QCOMPARE(texts.size(), messages);
    }

    void testConnection_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("connects") << QString() << true << "Connected: the server runs PostgreSQL 15.";
        // An empty password column means the cluster's real password; only the expected prefix of
        // the label is compared.
        QTest::newRow("wrong password") << "not the password" << true << "No connection: ";
        QTest::newRow("nothing listening") << QString() << false << "No connection: ";
        // clang-format on
    }

    void testConnection()
    {
        QFETCH(QString, password);
        QFETCH(bool, listening);
        QFETCH(QString, shown);
        TfrmServerConnection dialog(m_settings);
        dialog.PrepareFor(server(QStringLiteral("127.0.0.1"), listening ? m_cluster.port() : closedPort(), m_sUser,
                                 password.isEmpty() ? m_sPassword : password));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Right after the click the test must already be running: the fields and OK are locked
        // while Cancel stays usable.
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnTestConn"), Qt::LeftButton);
        QVERIFY(busy(dialog));
        QVERIFY(!dialog.findChild<QPushButton *>("btnOK")->isEnabled());
        QVERIFY(dialog.findChild<QPushButton *>("btnCancel")->isEnabled());
        // Waits up to 20 seconds for the attempt to finish and the server group to unlock.
        QTRY_VERIFY_WITH_TIMEOUT(!busy(dialog), 20000);
        QVERIFY2(label(dialog).startsWith(shown), qPrintable(label(dialog)));
        QVERIFY(dialog.findChild<QPushButton *>("btnOK")->isEnabled());
        // The client library's own account of a failure.
        if (!password.isEmpty())
            QVERIFY2(label(dialog).contains(QStringLiteral("password authentication failed")),
                     qPrintable(label(dialog)));
        // With nothing listening the client library reports the refusal in the label text.
        if (!listening)
            QVERIFY2(label(dialog).contains(QStringLiteral("Connection refused")), qPrintable(label(dialog)));
    }

    // A server that takes the connection and never answers: the window runs on,
    // and Cancel leaves at once with the attempt abandoned.
    void cancelLeavesAServerThatDoesNotAnswer()
    {
        // This listener accepts connections but never replies, so the attempt hangs until its own
        // time-out.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TfrmServerConnection dialog(m_settings);
        dialog.PrepareFor(server(QStringLiteral("127.0.0.1"), silent.serverPort(), m_sUser, m_sPassword));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Created before the click so the longest gap it records covers the whole attempt and the
        // cancel.
        const EventLoopWatch watch;
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnTestConn"), Qt::LeftButton);
        // A pending connection on the silent listener proves the attempt really reached the server
        // before Cancel is pressed.
        QTRY_VERIFY(silent.hasPendingConnections());
        QVERIFY(busy(dialog));
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!busy(dialog));
        // Far below the attempt's time-out, which a connection on this thread would
        // wait.
        QVERIFY2(watch.longestGapMs() < 2000, qPrintable(QString::number(watch.longestGapMs())));

        // The attempt gives up on its own; what came of it is not shown.
        const QString sShown = label(dialog);
        // Waits for the global thread pool to drain, then delivers posted events so that any late
        // result would already have reached the label.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(label(dialog), sShown);
    }
};

// Creates the application and runs each private slot in order; the moc include is needed because
// the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestFormServerConnection)
#include "tst_formserverconnection.moc"
