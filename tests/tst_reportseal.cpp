// A session report that can be checked: its first page says what checking the stored
// session against its seal found, with the chain head and the key's fingerprint in
// groups of four digits; its document information carries the seal, the session and
// the statistics it prints; and vexo-verify --report finds whether the report still
// matches the session in the database, after that was changed with sqlite3 or the
// report was edited with qpdf.

#include "access/SessionLoader.h"
#include "browse/SessionTexts.h"
#include "export/ExportOptions.h"
#include "export/PdfReport.h"
#include "export/ReportSeal.h"
#include "seal/SealKeyText.h"
#include "seal/SealVerdict.h"
#include "store/LoadedSession.h"
#include "store/SampleFilter.h"
#include "store/SessionSealStore.h"
#include "verdict/LoudnessProfiles.h"

#include "ExportFixture.h"
#include "PdfReadBack.h"

#include <SQLiteCpp/Database.h>

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kReportId = ExportFixture::sessionInfo().sReportID;
constexpr int kRows = 30;
constexpr int kMissingRows = PdfReport::kRowsFirstPage + 5;

struct Outcome
{
    int iExitCode = -1;
    QString sLine;
};

Outcome verify(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VEXO_VERIFY_TOOL), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

bool run(const QString &program, const QStringList &arguments, const QString &sOutputFile = {})
{
    QProcess process;
    if (!sOutputFile.isEmpty())
        process.setStandardOutputFile(sOutputFile);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// How the session of writeSession() is sealed: not at all, at its end, or at the next
// start after the logging was interrupted.
constexpr int kUnsealed = 0;
constexpr int kAtItsEnd = 1;
constexpr int kAfterACrash = 2;

// A database file with the session and its samples, sealed and signed by the station
// key as asked.
QString writeSession(const QTemporaryDir &dir, int sealing, int rows = kRows)
{
    const QString file = dir.filePath(QStringLiteral("sessions.DB3"));
    ExportFixture::writeDatabase(file, ExportFixture::sessionInfo(), rows);
    if (sealing != kUnsealed) {
        SQLite::Database database(file.toStdString(), SQLite::OPEN_READWRITE);
        SessionSealStore::seal(database, kReportId, sealing == kAfterACrash);
    }
    return file;
}

// The data filter that keeps the samples from the tenth on.
TSqlFilter fromTheTenth()
{
    return {QStringLiteral("sTimeCode>=?"), {ExportFixture::timeCodeOf(9)}};
}

// The report of the loaded session.
QString writeReport(const QTemporaryDir &dir, const TLoadedSession &session, const TExportOptions &options = {},
                    const QString &sName = QStringLiteral("report.pdf"))
{
    const TSessionTexts texts = SessionTexts::Build(session.rSessionInfo, &session.statistics, options.DataOptions,
                                                    options.iLNG);
    const QString file = dir.filePath(sName);
    return PdfReport::ExportSessionPDF(file, session, texts, options) ? file : QString();
}

// The report of the session as the window loads it: all samples, or those from the
// tenth on.
QString writeReport(const QTemporaryDir &dir, const QString &sDatabase, const TExportOptions &options = {},
                    bool bFiltered = false)
{
    return writeReport(dir, ExportFixture::load(sDatabase, kReportId, bFiltered ? fromTheTenth() : TSqlFilter{}),
                       options);
}

// The report with one text of its document information changed, as someone would with
// qpdf's editable form, a text editor and fix-qdf; empty when the text is not there.
QString editReport(const QString &sReport, const QByteArray &from, const QByteArray &to)
{
    const QString qdf = sReport + QStringLiteral(".qdf");
    const QString edited = sReport + QStringLiteral(".edited.pdf");
    if (!run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), sReport, qdf}))
        return {};
    QFile file(qdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.contains(from))
        return {};
    bytes.replace(from, to);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    return run(QStringLiteral("fix-qdf"), {qdf}, edited) ? edited : QString();
}

// The pages of `pages` under the document information of `info`, as someone would
// print other figures under a report's information with qpdf; empty when qpdf fails.
QString withPagesOf(const QString &sInfo, const QString &sPages)
{
    const QString combined = sInfo + QStringLiteral(".pages.pdf");
    return run(QStringLiteral("qpdf"), {sInfo, QStringLiteral("--pages"), sPages, QStringLiteral("--"), combined})
               ? combined
               : QString();
}

QString storedChainHead(const QString &sDatabase)
{
    SQLite::Database database(sDatabase.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(database.execAndGet("SELECT sChainHead FROM kst_session_seals;").getString());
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

// Whether the words, in reading order, hold the groups of `grouped` one after another.
bool showsGroups(const QList<PdfReadBack::Word> &words, const QString &grouped)
{
    const QStringList groups = grouped.split(QLatin1Char(' '));
    for (qsizetype first = 0; first + groups.size() <= words.size(); ++first) {
        qsizetype i = 0;
        while (i < groups.size() && words.at(first + i).text == groups.at(i))
            ++i;
        if (i == groups.size())
            return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(TFilterSettings)

class tst_ReportSeal : public QObject
{
    Q_OBJECT

private slots:
    void firstPageShowsTheSeal_data();
    void firstPageShowsTheSeal();
    void firstPageKeepsItsRows();
    void missingValuesPrintAsMissing_data();
    void missingValuesPrintAsMissing();
    void reportIsCheckedAgainstTheStoredSession_data();
    void reportIsCheckedAgainstTheStoredSession();
    void reportWithTheFormerWordsForACrashMatches();
    void editedReportDoesNotMatch_data();
    void editedReportDoesNotMatch();
    void dataFilterIsNamedAsItIsApplied_data();
    void dataFilterIsNamedAsItIsApplied();
    void filteredReportIsCheckedAgainstItsPart_data();
    void filteredReportIsCheckedAgainstItsPart();
    void printedFiguresAreChecked_data();
    void printedFiguresAreChecked();
    void sealIsCheckedOnTheSamplesPrinted();
    void editedSessionIsCheckedOnTheSamplesPrinted();
    void shownSessionIsReadAgainForItsReport_data();
    void shownSessionIsReadAgainForItsReport();
    void argumentsAndUnreadableFiles_data();
    void argumentsAndUnreadableFiles();
};

void tst_ReportSeal::firstPageShowsTheSeal_data()
{
    QTest::addColumn<int>("sealed");
    QTest::addColumn<QString>("sqlBefore");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QStringList>("lines");

    const QString sId = QStringLiteral("Report Id.: ") + kReportId;
    // clang-format off
    QTest::newRow("intact")         << kAtItsEnd    << QString() << 0 << QStringList{"Seal.: intact", sId, "Sealed.: ", "Chain Head.:", "Key Fingerprint.:"};
    QTest::newRow("altered before") << kAtItsEnd    << "UPDATE kst_loudness_levels SET fLoudnessLo=-1 WHERE nId=7" << 0
                                    << QStringList{"Seal.: altered at sample 7", sId};
    QTest::newRow("not sealed")     << kUnsealed    << QString() << 0 << QStringList{"Seal.: not sealed", sId};
    QTest::newRow("Danish")         << kAtItsEnd    << QString() << 1 << QStringList{"Segl.: intakt", "Rapport-id.: " + kReportId, "Forseglet.: ", "Kædens hoved.:", "Nøglens fingeraftryk.:"};
    QTest::newRow("after a crash")  << kAfterACrash << QString() << 0 << QStringList{"Seal.: intact (finished after an interruption)", sId};
    QTest::newRow("Danish, crash")  << kAfterACrash << QString() << 1 << QStringList{"Segl.: intakt (afsluttet efter en afbrydelse)"};
    // clang-format on
}

void tst_ReportSeal::firstPageShowsTheSeal()
{
    QFETCH(int, sealed);
    QFETCH(QString, sqlBefore);
    QFETCH(int, iLNG);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    const QString database = writeSession(dir, sealed);
    if (!sqlBefore.isEmpty())
        QVERIFY(run(QStringLiteral("sqlite3"), {database, sqlBefore}));
    TExportOptions options;
    options.iLNG = iLNG;
    const QString report = writeReport(dir, database, options);
    QVERIFY(!report.isEmpty());

    const QString text = PdfReadBack::text(report, 1).simplified();
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing in:\n") + text));
    // The head as the seal table holds it and the fingerprint of the key that signed it,
    // grouped; an altered session's signature is not checked, so it names no key.
    const QList<PdfReadBack::Word> words = PdfReadBack::words(report, 1);
    if (sealed) {
        QVERIFY(showsGroups(words, SealKeyText::grouped(storedChainHead(database))));
        const std::optional<SealVerdict> seal = SessionSealStore::verifyFile(database, kReportId);
        QVERIFY(seal);
        QCOMPARE(!seal->publicKey.isEmpty() && showsGroups(words, seal->keyFingerprint()), sqlBefore.isEmpty());
    } else {
        QVERIFY(!text.contains(QStringLiteral("Chain Head")));
    }

    // The statistics the strip prints are those the document information carries.
    const QString sIntegrated = QString::number(ExportFixture::intOf(kRows - 1), 'f', 1);
    const QString sAt = ExportFixture::timeCodeOf(kRows - 1);
    const QString custom =
        PdfReadBack::run(QStringLiteral("pdfinfo"), {QStringLiteral("-custom"), report}).simplified();
    QVERIFY2(custom.contains(QStringLiteral("IntegratingFinal=%1@%2").arg(sIntegrated, sAt)), qPrintable(custom));
    QVERIFY(text.contains(sIntegrated + QStringLiteral(" LUFS")) && text.contains(sAt));
}

void tst_ReportSeal::missingValuesPrintAsMissing_data()
{
    QTest::addColumn<QString>("sqlBefore");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("notPrinted");

    // The last sample is printed on the second page, where the data table shows it as
    // before; the first page's "0.0" would be the strip's.
    const QString sLast = ExportFixture::timeCodeOf(kMissingRows - 1);
    // clang-format off
    QTest::newRow("last integrated NULL") << "UPDATE kst_loudness_levels SET fLoudnessInt=NULL WHERE nId=" + QString::number(kMissingRows)
                                          << QStringList{"IntegratingFinal=-@" + sLast}
                                          << QStringList{"0.0"};
    QTest::newRow("every peak NULL")      << "UPDATE kst_loudness_levels SET fInstantaneousPeak=NULL"
                                          << QStringList{"PeakMax=-;"}
                                          << QStringList{"-100.0", "100.0"};
    // clang-format on
}

void tst_ReportSeal::missingValuesPrintAsMissing()
{
    // A level no sample stored is printed as missing, in the strip and in the document
    // information, never as a number; the verifier still finds the report matching.
    QFETCH(QString, sqlBefore);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, notPrinted);

    QTemporaryDir dir;
    const QString database = writeSession(dir, kUnsealed, kMissingRows);
    QVERIFY(run(QStringLiteral("sqlite3"), {database, sqlBefore}));
    {
        SQLite::Database db(database.toStdString(), SQLite::OPEN_READWRITE);
        SessionSealStore::seal(db, kReportId, false);
    }
    const QString report = writeReport(dir, database);
    QVERIFY(!report.isEmpty());

    const QString custom =
        PdfReadBack::run(QStringLiteral("pdfinfo"), {QStringLiteral("-custom"), report}).simplified();
    for (const QString &entry : entries)
        QVERIFY2(custom.contains(entry), qPrintable(custom));
    for (const PdfReadBack::Word &word : PdfReadBack::words(report, 1))
        QVERIFY2(!notPrinted.contains(word.text), qPrintable(word.text));
    QCOMPARE(verify({QStringLiteral("--report"), report, database}).sLine, QStringLiteral("report matches"));
}

void tst_ReportSeal::firstPageKeepsItsRows()
{
    // The seal's longest block, of a signed seal, under a verdict whose every rule is not
    // met, in two lines.
    TExportOptions options;
    options.rProfile = *LoudnessProfiles::find(QStringLiteral("ebu-r128-s1"));
    QTemporaryDir dir;
    const QString database = writeSession(dir, kUnsealed, PdfReport::kRowsFirstPage + 1);
    QVERIFY(run(QStringLiteral("sqlite3"),
                {database, QStringLiteral("UPDATE kst_loudness_levels SET fLoudnessInt=-30,fLoudnessHi=-5")}));
    {
        SQLite::Database db(database.toStdString(), SQLite::OPEN_READWRITE);
        SessionSealStore::seal(db, kReportId, false);
    }
    const QString report = writeReport(dir, database, options);
    QVERIFY(!report.isEmpty());
    QVERIFY(PdfReadBack::text(report, 1).contains(QStringLiteral("Key Fingerprint.:")));
    QCOMPARE(PdfReadBack::info(report).value(QStringLiteral("Pages")).toInt(), 2);
    const QList<PdfReadBack::Word> words = PdfReadBack::words(report, 1);
    const qreal lastRow = topOf(words, ExportFixture::timeCodeOf(PdfReport::kRowsFirstPage - 1));
    const qreal footer = topOf(words, QStringLiteral("Orvane"));
    QVERIFY2(lastRow > 0 && footer > lastRow + 10, qPrintable(QStringLiteral("%1 %2").arg(lastRow).arg(footer)));
}

void tst_ReportSeal::reportIsCheckedAgainstTheStoredSession_data()
{
    QTest::addColumn<int>("sealed");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("sqlAfter");
    QTest::addColumn<bool>("resealed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("exitCode");

    // clang-format off
    QTest::newRow("intact")            << kAtItsEnd    << false << QString()                                                      << false << "report matches" << 0;
    QTest::newRow("sample altered")    << kAtItsEnd    << false << "UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3"   << false << "report does not match: session altered: sample 3" << 9;
    QTest::newRow("sample deleted")    << kAtItsEnd    << false << "DELETE FROM kst_loudness_levels WHERE nId=30"                 << false << "report does not match: session altered: sample 30" << 9;
    QTest::newRow("title altered")     << kAtItsEnd    << false << "UPDATE kst_sessions SET sTitle='Late News'"                     << false << "report does not match: session altered: field sTitle" << 9;
    QTest::newRow("seal removed")      << kAtItsEnd    << false << "DELETE FROM kst_session_seals"                                 << false << "report does not match: session altered: seal removed" << 9;
    QTest::newRow("session removed")   << kAtItsEnd    << false << "DELETE FROM kst_sessions"                                      << false << "report does not match: session altered: session row missing" << 9;
    // Sealed anew after the change, the session verifies; the report does not.
    QTest::newRow("altered, resealed") << kAtItsEnd    << false << "UPDATE kst_loudness_levels SET fLoudnessInt=-30.0 WHERE nId=30" << true  << "report does not match: chain head, statistic IntegratingFinal, printed statistics, printed verdict, printed verdict rule integrated-loudness, printed chain head" << 9;
    QTest::newRow("title, resealed")   << kAtItsEnd    << false << "UPDATE kst_sessions SET sTitle='Late News'"                     << true  << "report does not match: chain head, title, printed chain head" << 9;
    QTest::newRow("not sealed")        << kUnsealed    << false << QString()                                                      << false << "report not sealed" << 10;
    QTest::newRow("after a crash")     << kAfterACrash << false << QString()                                                      << false << "report matches" << 0;
    QTest::newRow("a part shown")      << kAtItsEnd    << true  << QString()                                                      << false << "report matches, for the part of the session its data filter keeps" << 0;
    QTest::newRow("a part, altered")   << kAtItsEnd    << true  << "UPDATE kst_loudness_levels SET fLoudnessInt=-30.0 WHERE nId=30" << true  << "report does not match: chain head, statistic IntegratingFinal, printed statistics, printed chain head" << 9;
    // clang-format on
}

void tst_ReportSeal::reportIsCheckedAgainstTheStoredSession()
{
    QFETCH(int, sealed);
    QFETCH(bool, filtered);
    QFETCH(QString, sqlAfter);
    QFETCH(bool, resealed);
    QFETCH(QString, line);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    const QString database = writeSession(dir, sealed);
    const QString report = writeReport(dir, database, {}, filtered);
    QVERIFY(!report.isEmpty());
    if (!sqlAfter.isEmpty())
        QVERIFY(run(QStringLiteral("sqlite3"), {database, sqlAfter}));
    if (resealed) {
        SQLite::Database db(database.toStdString(), SQLite::OPEN_READWRITE);
        SessionSealStore::seal(db, kReportId, false);
    }
    const Outcome outcome = verify({QStringLiteral("--report"), report, database});
    QCOMPARE(outcome.sLine, line);
    QCOMPARE(outcome.iExitCode, exitCode);
}

void tst_ReportSeal::reportWithTheFormerWordsForACrashMatches()
{
    // Reports printed before a session finished after a crash was named so said only
    // "intact, but unsigned" of such a session's unsigned seal, as the report of the same
    // session sealed unsigned at its end still does. Such a report remains the session's.
    QTemporaryDir dir;
    QTemporaryDir before;
    const QString database = writeSession(dir, kAfterACrash);
    const QString atItsEnd = writeSession(before, kAtItsEnd);
    for (const QString &file : {database, atItsEnd})
        QVERIFY(run(QStringLiteral("sqlite3"), {file, QStringLiteral("DROP TABLE kst_seal_signatures")}));
    const QString current = writeReport(dir, database);
    const QString former = writeReport(before, atItsEnd);
    QVERIFY(!current.isEmpty() && !former.isEmpty());
    QVERIFY(PdfReadBack::text(current, 1)
                .simplified()
                .contains(QStringLiteral("Seal.: intact, but unsigned (finished after an interruption)")));
    const QString formerText = PdfReadBack::text(former, 1).simplified();
    QVERIFY2(formerText.contains(QStringLiteral("Seal.: intact, but unsigned"))
                 && !formerText.contains(QStringLiteral("interruption")),
             qPrintable(formerText));

    for (const QString &report : {current, former}) {
        const Outcome outcome = verify({QStringLiteral("--report"), report, database});
        QCOMPARE(outcome.sLine, QStringLiteral("report matches, but the seal is unsigned"));
        QCOMPARE(outcome.iExitCode, 10);
    }
}

void tst_ReportSeal::editedReportDoesNotMatch_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("line");

    const QByteArray integrated = "IntegratingFinal=" + QByteArray::number(ExportFixture::intOf(kRows - 1), 'f', 1);
    // clang-format off
    QTest::newRow("title")              << QByteArray("(Evening News)")  << QByteArray("(Morning News)") << "report does not match: title";
    QTest::newRow("integrated loudness") << integrated                   << QByteArray("IntegratingFinal=-22.0") << "report does not match: statistic IntegratingFinal";
    QTest::newRow("integrated left out") << integrated                   << QByteArray("IntegratingMinimal=-22.0") << "report does not match: statistic IntegratingMinimal, statistics, printed statistics";
    QTest::newRow("sample count")       << QByteArray("/VexoSamples (30)") << QByteArray("/VexoSamples (29)") << "report does not match: sample count";
    QTest::newRow("end timecode")       << QByteArray("/VexoTimeCodeEnd (10:00:01:00)") << QByteArray("/VexoTimeCodeEnd (10:00:02:00)") << "report does not match: end timecode";
    QTest::newRow("key")                << QByteArray("/VexoSealKey (")  << QByteArray("/VexoSealKey (A") << "report does not match: key";
    QTest::newRow("status")             << QByteArray("/VexoSealStatus (intact)") << QByteArray("/VexoSealStatus (unsure)") << "report does not match: seal status (unsure)";
    QTest::newRow("seal left out")      << QByteArray("/VexoSealChainHead (") << QByteArray("/VexoSealChainHeat (") << "report not sealed";
    // clang-format on
}

void tst_ReportSeal::editedReportDoesNotMatch()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, line);

    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    const QString report = writeReport(dir, database);
    QVERIFY(!report.isEmpty());
    QCOMPARE(verify({QStringLiteral("--report"), report, database}).sLine, QStringLiteral("report matches"));
    const QString edited = editReport(report, from, to);
    QVERIFY(!edited.isEmpty());
    const Outcome outcome = verify({QStringLiteral("--report"), edited, database});
    QCOMPARE(outcome.sLine, line);
    QCOMPARE(outcome.iExitCode, line == QLatin1String("report not sealed") ? 10 : 9);
}

void tst_ReportSeal::dataFilterIsNamedAsItIsApplied_data()
{
    QTest::addColumn<TFilterSettings>("settings");
    QTest::addColumn<QString>("text");

    TFilterSettings interval;
    interval.bEnableTCStart = interval.bEnableTCEnd = true;
    interval.sTCStart = QStringLiteral("10:00:09:00");
    interval.sTCEnd = QStringLiteral("10:00:19:00");
    TFilterSettings midnight = interval;
    midnight.sTCStart = QStringLiteral("23:00:00:00");
    midnight.sTCEnd = QStringLiteral("01:00:00:00");
    TFilterSettings levels;
    levels.bEnablePeakUnder = levels.bEnableIntOver = true;
    levels.sPeakUnder = QStringLiteral("-0.1");
    levels.sIntOver = QStringLiteral("-24.05");
    TFilterSettings quote;
    quote.bEnableTCStart = true;
    quote.sTCStart = QStringLiteral("10:00' OR 1=1 --");
    // clang-format off
    QTest::newRow("interval")        << interval << "sTimeCode>='10:00:09:00' AND sTimeCode<='10:00:19:00'";
    QTest::newRow("across midnight") << midnight << "(sTimeCode>='23:00:00:00' OR sTimeCode<='01:00:00:00')";
    QTest::newRow("levels")          << levels   << "fInstantaneousPeak<=-0.1 AND fLoudnessInt>=-24.05";
    QTest::newRow("a quote")         << quote    << "sTimeCode>='10:00'' OR 1=1 --'";
    // clang-format on
}

void tst_ReportSeal::dataFilterIsNamedAsItIsApplied()
{
    QFETCH(TFilterSettings, settings);
    QFETCH(QString, text);

    const std::optional<TSqlFilter> built = SampleFilter::Build(settings);
    QVERIFY(built);
    QCOMPARE(ReportSeal::FilterText(*built), text);
    const std::optional<TSqlFilter> read = ReportSeal::FilterOf(text);
    QVERIFY(read);
    QCOMPARE(read->sCondition, built->sCondition);
    QCOMPARE(read->values, built->values);
}

void tst_ReportSeal::filteredReportIsCheckedAgainstItsPart_data()
{
    // Texts of the report's information and what they are changed to, in pairs.
    QTest::addColumn<QList<QByteArray>>("edits");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("exitCode");

    const QByteArray filter = "/VexoDataFilter (sTimeCode>='" + ExportFixture::timeCodeOf(9).toLatin1() + "')";
    const QByteArray count = "/VexoSamples (21)";
    const QByteArray statistic = "IntegratingFinal=" + QByteArray::number(ExportFixture::intOf(kRows - 1), 'f', 1);
    const auto from = [](int row) {
        return "/VexoDataFilter (sTimeCode>='" + ExportFixture::timeCodeOf(row).toLatin1() + "')";
    };
    const QString sUnnamed = QStringLiteral(
        "report not checked in full: it shows a part of the session by a data "
        "filter it does not name; its sample count and timecodes lie within the session");
    const QString sOtherPart = QStringLiteral(
        "report does not match: sample count, statistic PeakMax, statistic PeakCount, printed statistics");
    // clang-format off
    QTest::newRow("as written")      << QList<QByteArray>{} << "report matches, for the part of the session its data filter keeps" << 0;
    QTest::newRow("sample count")    << QList<QByteArray>{count, "/VexoSamples (900)"} << "report does not match: sample count" << 9;
    QTest::newRow("statistic")       << QList<QByteArray>{statistic, "IntegratingFinal=-9.0"} << "report does not match: statistic IntegratingFinal" << 9;
    QTest::newRow("another part")    << QList<QByteArray>{filter, from(19)} << sOtherPart << 9;
    QTest::newRow("the whole")       << QList<QByteArray>{filter, from(0)} << "report does not match: sample count, statistic PeakMax, statistic PeakCount, statistic ShortTermMax, printed statistics" << 9;
    // A filter that is not the data filter's is never run: only the bounds are checked.
    QTest::newRow("not named")       << QList<QByteArray>{filter, "/VexoDataFilter (applied)"} << sUnnamed << 10;
    QTest::newRow("not named, 900")  << QList<QByteArray>{filter, "/VexoDataFilter (applied)", count, "/VexoSamples (900)"} << "report does not match: sample count" << 9;
    QTest::newRow("not named, time") << QList<QByteArray>{filter, "/VexoDataFilter (applied)", statistic + "@", statistic + "@2"} << "report does not match: statistic IntegratingFinal" << 9;
    QTest::newRow("other column")    << QList<QByteArray>{filter, "/VexoDataFilter (sTitle>='A')"} << sUnnamed << 10;
    QTest::newRow("statement")       << QList<QByteArray>{filter, "/VexoDataFilter (sTimeCode>='' OR 1=1)"} << sUnnamed << 10;
    // clang-format on
}

void tst_ReportSeal::filteredReportIsCheckedAgainstItsPart()
{
    QFETCH(QList<QByteArray>, edits);
    QFETCH(QString, line);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    QString report = writeReport(dir, database, {}, true);
    QVERIFY(!report.isEmpty());
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        report = editReport(report, edits.at(i), edits.at(i + 1));
        QVERIFY2(!report.isEmpty(), edits.at(i).constData());
    }
    const Outcome outcome = verify({QStringLiteral("--report"), report, database});
    QCOMPARE(outcome.sLine, line);
    QCOMPARE(outcome.iExitCode, exitCode);
}

void tst_ReportSeal::printedFiguresAreChecked_data()
{
    QTest::addColumn<QString>("sqlBefore");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("iLNG");
    QTest::addColumn<QString>("line");

    const QString sDefault = QLatin1String(LoudnessProfiles::kDefaultId);
    // The pages of a report of the session as the SQL left it (sealed anew), under the
    // information of a report of the session as sealed first.
    // clang-format off
    QTest::newRow("same pages")         << QString() << kRows << sDefault << 0 << "report matches";
    QTest::newRow("in Danish")          << QString() << kRows << sDefault << 1 << "report matches";
    QTest::newRow("integrated loudness") << "UPDATE kst_loudness_levels SET fLoudnessInt=-23.0 WHERE nId=30" << kRows << sDefault << 0
                                        << "report does not match: printed statistics, printed verdict rule integrated-loudness, printed chain head";
    QTest::newRow("start timecode")     << "UPDATE kst_sessions SET sTimeCodeStart='09:00:00:00'" << kRows << sDefault << 0
                                        << "report does not match: printed start timecode, printed chain head";
    QTest::newRow("end timecode")       << "UPDATE kst_sessions SET sTimeCodeEnd='11:00:00:00'" << kRows << sDefault << 0
                                        << "report does not match: printed end timecode, printed chain head";
    QTest::newRow("another page")       << QString() << PdfReport::kRowsFirstPage + 1 << sDefault << 0
                                        << "report does not match: printed sample count, printed statistics, printed verdict rule integrated-loudness, printed chain head";
    QTest::newRow("another profile")    << QString() << kRows << "ebu-r128-s1" << 0
                                        << "report does not match: printed verdict, printed verdict rule integrated-loudness";
    // clang-format on
}

void tst_ReportSeal::printedFiguresAreChecked()
{
    QFETCH(QString, sqlBefore);
    QFETCH(int, rows);
    QFETCH(QString, profile);
    QFETCH(int, iLNG);
    QFETCH(QString, line);

    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    const QString report = writeReport(dir, database);
    QVERIFY(!report.isEmpty());
    // The other figures, of another session file.
    QTemporaryDir other;
    const QString otherDatabase = writeSession(other, kUnsealed, rows);
    if (!sqlBefore.isEmpty())
        QVERIFY(run(QStringLiteral("sqlite3"), {otherDatabase, sqlBefore}));
    {
        SQLite::Database db(otherDatabase.toStdString(), SQLite::OPEN_READWRITE);
        SessionSealStore::seal(db, kReportId, false);
    }
    TExportOptions options;
    options.iLNG = iLNG;
    options.rProfile = *LoudnessProfiles::find(profile);
    const QString otherReport = writeReport(other, otherDatabase, options);
    QVERIFY(!otherReport.isEmpty());
    const QString printed = withPagesOf(report, otherReport);
    QVERIFY(!printed.isEmpty());

    const Outcome outcome = verify({QStringLiteral("--report"), printed, database});
    QCOMPARE(outcome.sLine, line);
    QCOMPARE(outcome.iExitCode, line == QLatin1String("report matches") ? 0 : 9);
}

void tst_ReportSeal::sealIsCheckedOnTheSamplesPrinted()
{
    // The seal is checked from the rows the report read: a sample changed after the
    // load is not what the report prints, whose seal holds, and the verifier finds the
    // stored session altered. A level stored as a blob before the load is not a sealed
    // sample however it reads as a number.
    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    const TLoadedSession loaded = ExportFixture::load(database, kReportId);
    QVERIFY(run(QStringLiteral("sqlite3"),
                {database, QStringLiteral("UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3")}));
    const QString report = writeReport(dir, loaded);
    QVERIFY(!report.isEmpty());
    QVERIFY(PdfReadBack::text(report, 1).simplified().contains(QStringLiteral("Seal.: intact")));
    QCOMPARE(verify({QStringLiteral("--report"), report, database}).sLine,
             QStringLiteral("report does not match: session altered: sample 3"));

    QTemporaryDir textDir;
    const QString textDatabase = writeSession(textDir, kAtItsEnd);
    QVERIFY(run(QStringLiteral("sqlite3"),
                {textDatabase, QStringLiteral("UPDATE kst_loudness_levels SET fLoudnessHi=CAST(fLoudnessHi AS BLOB) "
                                              "WHERE nId=5")}));
    const QString textReport = writeReport(textDir, textDatabase);
    QVERIFY(!textReport.isEmpty());
    QVERIFY(PdfReadBack::text(textReport, 1).simplified().contains(QStringLiteral("Seal.: altered at sample 5")));
}

void tst_ReportSeal::editedSessionIsCheckedOnTheSamplesPrinted()
{
    // A header edited after the seal chains from the values it held when sealed: the
    // load's chain must begin there too, or the check reads the rows again and finds
    // the sample changed after the load.
    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    {
        TdbSQLite db;
        QVERIFY(db.OpenSQLiteDB(database));
        TSessionInfo edited = ExportFixture::sessionInfo();
        edited.sShowTitle = QStringLiteral("Late News");
        QVERIFY2(db.EditSessionInformation(edited), qPrintable(db.lastError()));
    }
    const TLoadedSession loaded = ExportFixture::load(database, kReportId);
    QCOMPARE(loaded.rSessionInfo.sShowTitle, QStringLiteral("Late News"));
    QVERIFY(run(QStringLiteral("sqlite3"),
                {database, QStringLiteral("UPDATE kst_loudness_levels SET fLoudnessHi=-19.9 WHERE nId=3")}));
    const QString report = writeReport(dir, loaded);
    QVERIFY(!report.isEmpty());
    const QString text = PdfReadBack::text(report, 1).simplified();
    QVERIFY2(text.contains(QStringLiteral("Seal.: intact")), qPrintable(text));
}

void tst_ReportSeal::shownSessionIsReadAgainForItsReport_data()
{
    QTest::addColumn<QString>("sqlAfterShown");
    QTest::addColumn<QString>("seal");
    QTest::addColumn<QString>("printedHi");

    const QString sShownHi = QString::number(ExportFixture::hiOf(2), 'f', 1);
    // clang-format off
    QTest::newRow("unchanged")            << QString() << "Seal.: intact" << sShownHi;
    QTest::newRow("sample changed since") << "UPDATE kst_loudness_levels SET fLoudnessHi=-44.4 WHERE nId=3"
                                          << "Seal.: altered at sample 3" << "-44.4";
    // Not read again, the samples shown are printed, and not vouched for.
    QTest::newRow("samples deleted since") << "DELETE FROM kst_loudness_levels"
                                           << "Seal.: could not be checked" << sShownHi;
    // clang-format on
}

void tst_ReportSeal::shownSessionIsReadAgainForItsReport()
{
    // The window loads a session without chaining its seal records; its report reads the
    // rows again and prints what it checked: a sample changed since the window showed it
    // is printed as stored now, and the seal line says so.
    QFETCH(QString, sqlAfterShown);
    QFETCH(QString, seal);
    QFETCH(QString, printedHi);

    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    TLoadedSession shown = ExportFixture::load(database, kReportId);
    TSessionLoad windowLoad =
        SessionLoader::Load(database, kReportId, {}, SessionLoader::SealRecords::Skipped);
    QVERIFY(!windowLoad.samples.sealChain());
    shown.samples = std::move(windowLoad.samples);
    if (!sqlAfterShown.isEmpty())
        QVERIFY(run(QStringLiteral("sqlite3"), {database, sqlAfterShown}));

    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(PdfReport::ExportShownSessionPDF(report, shown, {}));
    const QString text = PdfReadBack::text(report, 1).simplified();
    QVERIFY2(text.contains(seal), qPrintable(text));
    const QList<PdfReadBack::Word> words = PdfReadBack::words(report, 1);
    QVERIFY(std::any_of(words.begin(), words.end(), [&](const PdfReadBack::Word &word) { return word.text == printedHi; }));
}

void tst_ReportSeal::argumentsAndUnreadableFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    // REPORT, DB, TEXT and OTHER stand for the report, its database, a text file and a
    // PDF file of another program.
    // clang-format off
    QTest::newRow("no database")       << QStringList{"--report", "REPORT"}                      << 1;
    QTest::newRow("no report named")   << QStringList{"--report", "", "DB"}                      << 1;
    QTest::newRow("with --seal")       << QStringList{"--seal", "--report", "REPORT", "DB"}      << 1;
    QTest::newRow("with --report-id")  << QStringList{"--report-id", kReportId, "--report", "REPORT", "DB"} << 1;
    QTest::newRow("report missing")    << QStringList{"--report", "MISSING", "DB"}               << 2;
    QTest::newRow("report no PDF")     << QStringList{"--report", "TEXT", "DB"}                  << 2;
    QTest::newRow("database missing")  << QStringList{"--report", "REPORT", "MISSING"}           << 2;
    QTest::newRow("database no file")  << QStringList{"--report", "REPORT", "TEXT"}              << 2;
    QTest::newRow("another PDF")       << QStringList{"--report", "OTHER", "DB"}                 << 10;
    // clang-format on
}

void tst_ReportSeal::argumentsAndUnreadableFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    const QString database = writeSession(dir, kAtItsEnd);
    const QString report = writeReport(dir, database);
    QVERIFY(!report.isEmpty());
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("%PDF-1.4 not really\n") > 0);
    notes.close();
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    {
        QPdfWriter writer(other);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Evening News"));
    }
    const QHash<QString, QString> files = {{QStringLiteral("REPORT"), report},
                                           {QStringLiteral("DB"), database},
                                           {QStringLiteral("TEXT"), text},
                                           {QStringLiteral("OTHER"), other},
                                           {QStringLiteral("MISSING"), dir.filePath(QStringLiteral("none"))}};
    for (QString &argument : arguments)
        argument = files.value(argument, argument);
    const Outcome outcome = verify(arguments);
    QCOMPARE(outcome.iExitCode, exitCode);
    if (exitCode == 10)
        QCOMPARE(outcome.sLine, QStringLiteral("report not sealed"));
}

QTEST_MAIN(tst_ReportSeal)
#include "tst_reportseal.moc"
