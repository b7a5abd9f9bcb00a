// The main window in the sizes of small and wide screens, with a session being logged
// and one loaded: every value stays readable, whole or cut with its whole text at hand.

#include "SessionFileFixture.h"

#include "core/CredentialCipher.h"
#include "database/dbSQLite.h"
#include "logging/Datagram.h"
#include "logging/LoggingController.h"
#include "logging/LoggingWorkerInterface.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/mainwindow/LiveVerdictPanel.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"
#include "ui/platform/DialogSeam.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Takes the logging commands and answers none: the test plays the instrument.
class QuietWorker : public ILoggingWorker
{
public:
    void postCommand(ThreadCommand::Code) override {}
    void park() override {}
    void unpark() override {}
    void datagramHandled() override {}

    void report(int code)
    {
        emit statusReported(code);
        QCoreApplication::sendPostedEvents();
    }
};

// The main window on the database of `file`, every message and dialog answered.
struct Window
{
    explicit Window(SessionFileFixture &file)
        : answerers([](const DialogSeam::TMessageRequest &) { return int(DialogSeam::mbOK); },
                    [](QDialog &dialog) {
                        dialog.reject();
                        return int(QDialog::Rejected);
                    })
    {
        {
            QSettings ini(file.dir.filePath(QStringLiteral("VexoLogging.INI")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Configuration/LastDB"), file.path);
            ini.setValue(QStringLiteral("Configuration/AskSessionInfo"), 0);
            ini.setValue(QStringLiteral("CurrentNetwork/Port"), 23);
        }
        window = std::make_unique<TfrmMain>(file.dir.path());
        window->setWorkerLauncher([this](TLoggingController &controller, const TSettings &) {
            worker = std::make_unique<QuietWorker>();
            controller.attachWorker(worker.get());
            return true;
        });
    }

    bool show(const QSize &size)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        // After the window took the place it keeps.
        window->resize(size);
        QCoreApplication::processEvents();
        return QTest::qWaitFor([this] { return !window->sessionBrowser().isBusy(); });
    }

    void datagram(Datagram::Code code, const QString &payload)
    {
        window->controller().handleDatagram(Datagram::Message{quint8(code), 0, payload});
    }

    // Logs samples whose peak of 0.0 dBFS fails the station's default profile.
    void logFailingSamples(int iCount)
    {
        window->btnConnectClick();
        TUDPInstrumentInfo info;
        info.sTypeName = QStringLiteral("Meter");
        info.iTypeNo = 25;
        info.iSerialNo = 1234;
        datagram(Datagram::Identity, Datagram::identityPayload(info));
        worker->report(ThreadReport::Connected);
        worker->report(ThreadReport::Ready);
        window->btnStartLogClick();
        TLoudnessSetup setup;
        setup.iScaleMode = 1;
        datagram(Datagram::Configuration, Datagram::configurationPayload(setup));
        worker->report(ThreadReport::LoggingStarted);
        worker->report(ThreadReport::Logging);
        for (int i = 0; i < iCount; ++i) {
            TLoudnessData data;
            data.sTimeCode = QStringLiteral("10:00:%1:00").arg(i, 2, 10, QLatin1Char('0'));
            data.nLoudnessHi = -20.0;
            data.nLoudnessIntegrating = -23.0;
            data.nInstantaneousPeak = 0.0;
            datagram(Datagram::Sample, Datagram::samplePayload(data));
        }
        QCoreApplication::processEvents();
    }

    const ScopedCredentialPause noCredentialPause{[](std::chrono::milliseconds) { return 0ms; }};
    DialogSeam::ScopedAnswerers answerers;
    std::unique_ptr<QuietWorker> worker;
    std::unique_ptr<TfrmMain> window;
};

} // namespace

class tst_SmallWindow : public QObject
{
    Q_OBJECT

private slots:
    void verdictSoFarIsReadable_data();
    void verdictSoFarIsReadable();
};

void tst_SmallWindow::verdictSoFarIsReadable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("800") << 800 << 2;
    QTest::newRow("1920") << 1920 << 1;
}

// The verdict so far was centred in less room than it needs, cut at both ends
// (": FAIL so far, 0.0 dBFS sample peak, 1.0 dB above the limit of").
void tst_SmallWindow::verdictSoFarIsReadable()
{
    QFETCH(int, width);
    QFETCH(int, lines);
    SessionFileFixture file;
    Window rig(file);
    QVERIFY(rig.show(QSize(width, 600)));
    rig.logFailingSamples(3);

    auto *panel = rig.window->findChild<LiveVerdictPanel *>(QStringLiteral("StatusPanelVerdict"));
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    const QString whole = panel->text();
    QVERIFY2(whole.contains(QStringLiteral("FAIL so far")), qPrintable(whole));
    // Once the status bar has laid it out.
    QTRY_VERIFY2(
        panel->shownText().split(u'\n').size() == lines,
        qPrintable(
            QStringLiteral("%1 in %2 of %3").arg(panel->shownText()).arg(panel->width()).arg(rig.window->width())));
    const QStringList shown = panel->shownText().split(u'\n');
    // The profile and the result always show whole; the rule ends in "…" where it is cut.
    QVERIFY2(shown.first().startsWith(QStringLiteral("EBU R 128: FAIL so far")), qPrintable(shown.first()));
    if (lines == 1)
        QCOMPARE(shown.first(), whole);
    else
        QVERIFY(!panel->toolTip().isEmpty());
    QStatusBar *bar = rig.window->statusBar();
    const QRect inBar(panel->mapTo(bar, QPoint(0, 0)), panel->size());
    QVERIFY(bar->rect().contains(inBar));
    QVERIFY(panel->height() >= lines * panel->fontMetrics().height());
}

// A screen as large as a wide desktop's, so the window takes every size asked of it.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QFile screens(dir.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly)
        || screens.write(R"({"windowFrameMargins": false, "screens": [{"name": "Wide", "x": 0, "y": 0,
                              "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,
                              "dpr": 1}]})")
               < 0)
        return 1;
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    tst_SmallWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_smallwindow.moc"
