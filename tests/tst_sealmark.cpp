// The seal's line in the session detail with the background check behind it: a session
// file is checked as the browser checks it once the samples are shown, the line says
// "checking" until the result arrives and then, in words, what the check found; a
// result for a session no longer shown never arrives.

#include "store/SessionSealStore.h"
#include "ui/pages/SealCheck.h"
#include "ui/pages/SealMark.h"

#include "SessionFileFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kReportId = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000CCCC");
const QString kOtherId = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000DDDD");

// How the session is sealed: not at all, at its end, or at the next start after the
// logging was interrupted.
constexpr int kUnsealed = 0;
constexpr int kAtItsEnd = 1;
constexpr int kAfterACrash = 2;

void addSession(SessionFileFixture &file, const QString &sReportID)
{
    file.session(sReportID, QStringLiteral("Evening News"), QDateTime(QDate(2026, 12, 1), QTime(18, 0)));
    for (int i = 0; i < 5; ++i)
        file.sample(sReportID, QStringLiteral("10:00:0%1:00").arg(i), i % 3, -3.1, -20.0 - i, -30.5, -23.0);
}

// The window's queue handled once: the check started is running, and its result is not
// taken in yet.
void launch()
{
    QCoreApplication::processEvents();
}

// Every check started has run and whatever it posted back has been handled.
void settle()
{
    launch();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class tst_SealMark : public QObject
{
    Q_OBJECT

private slots:
    void markSaysWhatTheCheckFound_data();
    void markSaysWhatTheCheckFound();
    void resultForASessionNoLongerShownIsDropped_data();
    void resultForASessionNoLongerShownIsDropped();
    void noSessionLoadedHidesIt();
};

void tst_SealMark::markSaysWhatTheCheckFound_data()
{
    QTest::addColumn<int>("sealed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QString>("mark");

    // clang-format off
    QTest::newRow("intact")          << kAtItsEnd    << QString()                                                     << 0 << "✔ Seal: intact";
    QTest::newRow("sample altered")  << kAtItsEnd    << "UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3"  << 0 << "✖ Seal: altered at sample 3";
    QTest::newRow("level made text") << kAtItsEnd    << "UPDATE kst_loudness_levels SET fLoudnessInt='n/a' WHERE nId=2" << 0 << "✖ Seal: altered at sample 2";
    QTest::newRow("title altered")   << kAtItsEnd    << "UPDATE kst_sessions SET sTitle='Late News'"                     << 0 << "✖ Seal: altered in the field sTitle";
    QTest::newRow("not sealed")      << kUnsealed    << QString()                                                     << 0 << "Seal: not sealed";
    // Its samples and seal are left: a session removed by other means, not one unread.
    QTest::newRow("session gone")    << kAtItsEnd    << "DELETE FROM kst_sessions"                                    << 0 << "✖ Seal: altered (the session's row is missing)";
    QTest::newRow("Danish, intact")  << kAtItsEnd    << QString()                                                     << 1 << "✔ Segl: intakt";
    QTest::newRow("after a crash")   << kAfterACrash << QString()                                                     << 0 << "✔ Seal: intact (finished after an interruption)";
    QTest::newRow("Danish, crash")   << kAfterACrash << QString()                                                     << 1 << "✔ Segl: intakt (afsluttet efter en afbrydelse)";
    QTest::newRow("Danish, altered") << kAtItsEnd    << "UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3"  << 1 << "✖ Segl: ændret ved måling 3";
    // clang-format on
}

void tst_SealMark::markSaysWhatTheCheckFound()
{
    QFETCH(int, sealed);
    QFETCH(QString, sql);
    QFETCH(int, iLNG);
    QFETCH(QString, mark);

    SessionFileFixture file;
    addSession(file, kReportId);
    if (sealed != kUnsealed)
        SessionSealStore::seal(*file.db, kReportId, sealed == kAfterACrash);
    if (!sql.isEmpty())
        file.db->exec(sql.toStdString());

    SealMark line;
    line.setLanguage(iLNG);
    SealCheck check;
    QObject::connect(&check, &SealCheck::checked, &line,
                     [&line](const QString &, const SealCheck::Outcome &outcome) { line.showVerdict(outcome); });
    line.showChecking();
    check.start(StoreLocation::file(file.path), kReportId);
    QCOMPARE(line.text(), iLNG == 1 ? QStringLiteral("Segl: kontrolleres…") : QStringLiteral("Seal: checking…"));
    QVERIFY(!line.isHidden());
    QTRY_COMPARE(line.text(), mark);
    QVERIFY(!line.isHidden());
}

void tst_SealMark::resultForASessionNoLongerShownIsDropped_data()
{
    QTest::addColumn<bool>("anotherLoaded");

    QTest::newRow("another session loaded") << true;
    QTest::newRow("session closed") << false;
}

void tst_SealMark::resultForASessionNoLongerShownIsDropped()
{
    QFETCH(bool, anotherLoaded);

    SessionFileFixture file;
    addSession(file, kReportId);
    addSession(file, kOtherId);
    SessionSealStore::seal(*file.db, kReportId, false);

    SealCheck check;
    QSignalSpy results(&check, &SealCheck::checked);
    check.start(StoreLocation::file(file.path), kReportId);
    launch();
    if (anotherLoaded)
        check.start(StoreLocation::file(file.path), kOtherId);
    else
        check.cancel();
    settle();
    QCOMPARE(results.size(), anotherLoaded ? 1 : 0);
    if (anotherLoaded) {
        QCOMPARE(results.at(0).at(0).toString(), kOtherId);
        QCOMPARE(results.at(0).at(1).value<SealCheck::Outcome>()->text(), QStringLiteral("unsealed"));
    }

    // The browser closed while its check runs: the check ends unheard.
    auto *closing = new SealCheck;
    QSignalSpy unheard(closing, &SealCheck::checked);
    closing->start(StoreLocation::file(file.path), kReportId);
    launch();
    delete closing;
    settle();
    QCOMPARE(unheard.size(), 0);
}

void tst_SealMark::noSessionLoadedHidesIt()
{
    SealMark line;
    QVERIFY(line.isHidden());
    line.showChecking();
    QVERIFY(!line.isHidden());
    line.clear();
    QVERIFY(line.isHidden());
    SealVerdict intact;
    intact.state = SealVerdict::State::Intact;
    line.showVerdict(intact);
    QVERIFY(!line.isHidden());
    line.clear();
    QVERIFY(line.isHidden());
}

QTEST_MAIN(tst_SealMark)
#include "tst_sealmark.moc"
