// The status bar's verdict so far, alone on a status bar of its own, during logging
// runs of the instrument simulator through the real worker and controller: it shows
// what the stored session's verdict will be, sample by sample, and goes when logging
// ends.

#include "LoggingRig.h"

#include "access/SessionLoader.h"
#include "store/SessionRow.h"
#include "ui/mainwindow/LiveVerdictPanel.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionGaps.h"
#include "verdict/SessionVerdict.h"

#include <QStatusBar>
#include <QTest>

using namespace LoggingRig;
using Reports = QList<int>;

class tst_LiveVerdictPanel : public QObject
{
    Q_OBJECT

private slots:
    void showsTheVerdictSoFar_data();
    void showsTheVerdictSoFar();
};

void tst_LiveVerdictPanel::showsTheVerdictSoFar_data()
{
    QTest::addColumn<QString>("profile");
    // How the panel's text begins.
    QTest::addColumn<QString>("shown");
    // The simulator's meter measures sample peaks, so R 128's true-peak limit cannot
    // be judged; a station profile without one can pass.
    QTest::newRow("station profile") << "wide"
                                     << "Wide: PASS so far";
    QTest::newRow("EBU R 128") << "ebu-r128"
                               << "EBU R 128: ";
}

void tst_LiveVerdictPanel::showsTheVerdictSoFar()
{
    QFETCH(QString, profile);
    QFETCH(QString, shown);
    SimulatorProcess sim({"--network", "--speed", "20"});
    QVERIFY(sim.isRunning());
    Rig rig;
    QVERIFY(rig.open());
    rig.settings.aLoudnessProfiles = {{"wide", "Wide", "1", -23.0, 30.0, 30.0, std::nullopt, std::nullopt, 30, "test"}};
    rig.settings.sDefaultProfile = profile;
    QStatusBar bar;
    auto *panel = new LiveVerdictPanel(bar, rig.controller, rig.settings);
    bar.show();
    QVERIFY(!panel->isVisible());

    rig.useNetwork(sim.networkPort());
    rig.connectInstrument();
    QTRY_COMPARE_WITH_TIMEOUT(rig.reports, (Reports{1, 3, 5}), 10000);
    QSignalSpy stored(&rig.controller, &TLoggingController::sampleStored);
    rig.controller.startLogging();
    QTRY_VERIFY_WITH_TIMEOUT(stored.count() >= 6, 10000);
    QVERIFY(panel->isVisible());
    QVERIFY2(panel->text().startsWith(shown), qPrintable(panel->text()));
    rig.controller.stopLogging();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);

    // The last verdict shown is the one the stored session gets.
    TdbResultSet sessions = rig.sessions();
    QCOMPARE(sessions.rowCount(), 1);
    sessions.first();
    const TSessionInfo session = SessionRow::Read(sessions);
    const TSessionLoad load = SessionLoader::Load(rig.current.location(), session.sReportID, {});
    QVERIFY(load.bFound);
    const SessionVerdict verdict = SessionVerdict::Judge(session.rLoudnessSetup, load.statistics,
                                                         SessionGaps::Find(load.samples),
                                                         LoudnessProfiles::stationDefault(rig.settings));
    QCOMPARE(panel->toolTip(), verdict.summary());
    QVERIFY(panel->text().startsWith(shown));

    rig.controller.disconnectWorker();
    QTRY_VERIFY_WITH_TIMEOUT(rig.worker.isNull(), 10000);
}

QTEST_MAIN(tst_LiveVerdictPanel)
#include "tst_liveverdictpanel.moc"
