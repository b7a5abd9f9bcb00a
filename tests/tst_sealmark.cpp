// The seal's line in the session detail, built alone: a session file is loaded as the
// browser loads it (its seal checked on the records read with the samples) and the
// line says, in words, what the check found; a filtered load checks the whole session.

#include "database/SessionLoader.h"
#include "database/SessionSealStore.h"
#include "ui/pages/SealMark.h"

#include "SessionFileFixture.h"

#include <QTest>

namespace {

const QString kReportId = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000CCCC");

} // namespace

class tst_SealMark : public QObject
{
    Q_OBJECT

private slots:
    void markSaysWhatTheCheckFound_data();
    void markSaysWhatTheCheckFound();
    void noSessionLoadedHidesIt();
};

void tst_SealMark::markSaysWhatTheCheckFound_data()
{
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("mark");

    // clang-format off
    QTest::newRow("intact")            << true  << QString()                                                          << QString()            << "✔ Seal: intact";
    QTest::newRow("sample altered")    << true  << "UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3"       << QString()            << "✖ Seal: altered at sample 3";
    QTest::newRow("level made text")   << true  << "UPDATE kst_loudness_levels SET fLoudnessInt='n/a' WHERE nId=2"      << QString()            << "✖ Seal: altered at sample 2";
    QTest::newRow("title altered")     << true  << "UPDATE kst_sessions SET sTitle='Late News'"                          << QString()            << "✖ Seal: altered in the field sTitle";
    QTest::newRow("filtered, altered") << true  << "UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3"       << "iPeakChannel=2"     << "✖ Seal: altered at sample 3";
    QTest::newRow("not sealed")        << false << QString()                                                          << QString()            << "Seal: not sealed";
    // clang-format on
}

void tst_SealMark::markSaysWhatTheCheckFound()
{
    QFETCH(bool, sealed);
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(QString, mark);

    SessionFileFixture file;
    file.session(kReportId, QStringLiteral("Evening News"), QDateTime(QDate(2026, 12, 1), QTime(18, 0)));
    for (int i = 0; i < 5; ++i)
        file.sample(kReportId, QStringLiteral("10:00:0%1:00").arg(i), i % 3, -3.1, -20.0 - i, -30.5, -23.0);
    if (sealed)
        SessionSealStore::seal(*file.db, kReportId, false);
    if (!sql.isEmpty())
        file.db->exec(sql.toStdString());

    const TSessionLoad load = SessionLoader::Load(file.path, kReportId, TSqlFilter{filter, {}});
    QVERIFY(load.sError.isEmpty());
    QVERIFY(load.bFound);
    SealMark line;
    SealMark::showFor(line, &load.seal);
    QCOMPARE(line.text(), mark);
    QVERIFY(!line.isHidden());
}

void tst_SealMark::noSessionLoadedHidesIt()
{
    SealMark line;
    SealVerdict intact;
    intact.state = SealVerdict::State::Intact;
    SealMark::showFor(line, nullptr);
    QVERIFY(line.isHidden());
    const std::optional<SealVerdict> loaded = intact;
    SealMark::showFor(line, &loaded);
    QVERIFY(!line.isHidden());
    SealMark::showFor(line, nullptr);
    QVERIFY(line.isHidden());
}

QTEST_MAIN(tst_SealMark)
#include "tst_sealmark.moc"
