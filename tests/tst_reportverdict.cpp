// The session report's verdict block read back as a reader sees it: the result, the
// profile and its source, each rule with its value against its limit and the gaps, in
// the language of the report, directly under the session information and above the
// statistics; the data table it pushes down still ends above the footer, so the first
// page keeps its 40 rows.

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include "database/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "verdict/LoudnessProfile.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

struct Session
{
    double fIntegrated = -23.0;
    double fPeak = -3.0;
    int iPeakMode = 1;
    // Seconds missing after the tenth sample.
    int iGap = 0;
    bool bFiltered = false;
};

// `rows` samples of a session whose configuration is stored whole, in LUFS.
TLoadedSession sessionOf(const Session &s, int rows = 20)
{
    TLoadedSession session;
    session.rSessionInfo = ExportFixture::sessionInfo();
    TLoudnessSetup &setup = session.rSessionInfo.rLoudnessSetup;
    setup.iScaleMode = 1;
    setup.iPeakMode = s.iPeakMode;
    setup.bValid = true;
    for (int row = 0; row < rows; ++row)
        session.samples.append(ExportFixture::timeCodeOf(row < 10 ? row : row + s.iGap), s.fPeak, -20.0, -30.0,
                               s.fIntegrated, 0);
    session.statistics = TSessionStatistics::Compute(session.samples);
    if (s.bFiltered)
        session.rDataFilter = {QStringLiteral("sTimeCode>=?"), {QStringLiteral("10:00:00:00")}};
    return session;
}

QString writeReport(const QTemporaryDir &dir, const TLoadedSession &session, const TExportOptions &options)
{
    const QString file = dir.filePath(QStringLiteral("report.PDF"));
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);
    return PdfReport::ExportSessionPDF(file, session, texts, options) ? file : QString();
}

// The top of the lowest word of the page that reads `text`; -1 when there is none.
qreal topOf(const QList<PdfReadBack::Word> &words, const QString &text)
{
    qreal top = -1;
    for (const PdfReadBack::Word &word : words) {
        if (word.text == text)
            top = qMax(top, word.box.top());
    }
    return top;
}

} // namespace

Q_DECLARE_METATYPE(Session)

class TestReportVerdict : public QObject
{
    Q_OBJECT

private slots:
    void verdictBlock_data();
    void verdictBlock();
    void firstPageKeepsItsRows();
};

void TestReportVerdict::verdictBlock_data()
{
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("maxGapSeconds");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QStringList>("lines");

    const QString sProfile = QStringLiteral("Profile.: EBU R 128 4.0 (2020)");
    const QString sSource = QStringLiteral("Source.: EBU R 128 v4.0, August 2020");
    const QString sNoGaps = QStringLiteral("Gaps.: 0 gap(s), 0 s missing");
    // clang-format off
    QTest::newRow("PASS") << Session{} << -1 << 0 << QStringList{
        "Verdict.: PASS", sProfile, sSource, sNoGaps,
        "Integrated Loudness.: -23.0 LUFS, within -23.0 +/- 1.0", "True Peak.: -3.0 dBTP, at most -1.0 dBTP"};
    QTest::newRow("FAIL") << Session{-21.9, -0.9} << -1 << 0 << QStringList{
        "Verdict.: FAIL", sNoGaps,
        "Integrated Loudness.: -21.9 LUFS, 1.1 LU above -23.0 +/- 1.0",
        "True Peak.: -0.9 dBTP, 0.1 dB above the limit of -1.0 dBTP"};
    QTest::newRow("INCOMPLETE") << Session{-23.0, -3.0, 1, 30} << 10 << 0 << QStringList{
        "Verdict.: INCOMPLETE", "Gaps.: 1 gap(s), 30 s missing",
        "Gap Limit.: 1 gap(s), 30 s missing, the longest 30 s, over the limit of 10 s"};
    QTest::newRow("CANNOT JUDGE, sample peaks") << Session{-23.0, -3.0, 0} << -1 << 0 << QStringList{
        "Verdict.: CANNOT JUDGE", "True Peak.: cannot judge:", "(highest -3.0 dBFS)"};
    QTest::newRow("CANNOT JUDGE, a part of the session") << Session{-23.0, -3.0, 1, 30, true} << -1 << 0 << QStringList{
        "Verdict.: CANNOT JUDGE", "Gaps.: not counted: the data filter kept a part of the session",
        "Integrated Loudness.: cannot judge:"};
    QTest::newRow("Danish") << Session{-23.0, -3.0, 1, 5} << -1 << 1 << QStringList{
        "Vurdering.: PASS", "Profil.: EBU R 128 4.0 (2020)", "Udfald.: 1 udfald, 5 s mangler",
        "Integreret loudness.: -23.0 LUFS, within -23.0 +/- 1.0", "Kilde.: EBU R 128 v4.0"};
    // clang-format on
}

void TestReportVerdict::verdictBlock()
{
    QFETCH(Session, session);
    QFETCH(int, maxGapSeconds);
    QFETCH(int, iLNG);
    QFETCH(QStringList, lines);

    TExportOptions options;
    options.iLNG = iLNG;
    if (maxGapSeconds >= 0)
        options.rProfile.iMaxGapSeconds = maxGapSeconds;
    QTemporaryDir dir;
    const QString file = writeReport(dir, sessionOf(session), options);
    QVERIFY(!file.isEmpty());
    // Texts wrapped in their column may share a line with the other column's.
    const QString text = PdfReadBack::text(file, 1).simplified();
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + text));

    // Under the session information, above the statistics strip.
    const QList<PdfReadBack::Word> words = PdfReadBack::words(file, 1);
    const qreal verdict = topOf(words, iLNG == 1 ? QStringLiteral("Vurdering.:") : QStringLiteral("Verdict.:"));
    const qreal notes = topOf(words, iLNG == 1 ? QStringLiteral("Noter.:") : QStringLiteral("Notes.:"));
    const qreal strip = topOf(words, iLNG == 1 ? QStringLiteral("Niveau.:") : QStringLiteral("Level.:"));
    QVERIFY2(notes > 0 && verdict > notes && strip > verdict,
             qPrintable(QStringLiteral("%1 %2 %3").arg(notes).arg(verdict).arg(strip)));
}

void TestReportVerdict::firstPageKeepsItsRows()
{
    // The longest block the shipped profiles give: every rule not met, in two lines.
    TExportOptions options;
    options.rProfile = *LoudnessProfiles::find(QStringLiteral("ebu-r128-s1"));
    options.rProfile.iMaxGapSeconds = 0;
    QTemporaryDir dir;
    const QString file = writeReport(dir, sessionOf({-30.0, -3.0, 0, 2}, 41), options);
    QVERIFY(!file.isEmpty());
    QCOMPARE(PdfReadBack::info(file).value(QStringLiteral("Pages")).toInt(), 2);
    // The first page's last row ends above the footer; the second page starts with the next.
    const QList<PdfReadBack::Word> words = PdfReadBack::words(file, 1);
    const QString lastOnFirst = ExportFixture::timeCodeOf(39 + 2);
    const qreal lastRow = topOf(words, lastOnFirst);
    const qreal footer = topOf(words, QStringLiteral("Orvane"));
    QVERIFY2(lastRow > 0 && footer > lastRow + 10, qPrintable(QStringLiteral("%1 %2").arg(lastRow).arg(footer)));
    QVERIFY(PdfReadBack::text(file, 2).contains(ExportFixture::timeCodeOf(40 + 2)));
}

QTEST_MAIN(TestReportVerdict)
#include "tst_reportverdict.moc"
