// vexo-export judging stored sessions: its lines and exit codes at and around the
// limits, levels and configuration values the file holds as NULL, --all for a nightly
// check, and the JSON summary checked against its schema.

#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Passed as scaleMode to session(), it binds the peak mode, scale mode and reference level as NULL
// rather than storing numbers. judged() hands it through unchanged.
constexpr int kNotStored = -1;

// The result of one run of the tool. The defaults, exit code -1 and empty texts, are what runTool
// returns when the run does not finish, so no expected exit code can match them.
struct ToolRun
{
    int iExitCode = -1;
    QString sOut;
    QString sErr;
};

// Starts the binary named by the build-time macro VEXO_EXPORT_TOOL, waits up to 60 seconds, then
// decodes both output streams as UTF-8.
ToolRun runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VEXO_EXPORT_TOOL), arguments);
    // A tool that hangs or cannot start gives the default ToolRun, so the caller's checks fail
    // instead of waiting forever.
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// A database of sessions written as the program writes them, or with no configuration.
class VerdictDatabase
{
public:
    // m_dir is declared before m_path, so the temporary directory exists before the path is built
    // from it. m_db is declared last, so it is destroyed first and its connection closes before
    // the directory is removed.
    VerdictDatabase()
        : m_path(m_dir.filePath(QStringLiteral("verdict.db3")))
    {
        // The schema is created first and only then opened read-write. That is why m_db is an
        // optional, filled in the body rather than in the initializer list.
        TdbSQLite().CreateSQLiteDB(m_path);
        m_db.emplace(m_path.toStdString(), SQLite::OPEN_READWRITE);
    }

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // scaleMode kNotStored leaves the configuration NULL.
    void session(const QString &id, int scaleMode, int peakMode = 1, double referenceLevel = -23.0)
    {
        // Placeholders 1 to 5 are the report id, the title, the peak mode, the scale mode and the
        // reference level. The title is "Title " followed by the id, which allSessions expects in
        // its lines. Every other column is a fixed value, including the start and end timecodes,
        // whatever samples are added later.
        SQLite::Statement insert(*m_db,
                                 "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sInstrument,sTitle,"
                                 "sNo,sOperator,sFormat,sNotes,sTimeCodeStart,sTimeCodeEnd,iLoudnessPeakMode,"
                                 "iLoudnessCaptureMode,iLoudnessScaleMode,iLoudnessReferenceMode,"
                                 "iLoudnessSlidingWindow,fLoudnessGateLevel,iLoudnessGateMode,"
                                 "fLoudnessReferenceLevel,fLoudnessPeakLevel,iLoudnessFilter) VALUES "
                                 "(?,1,2460000.5,'Ember|25|1|3|1.40|12|',?,'7','Op','HD','',"
                                 "'10:00:00:00','10:00:09:00',?,0,?,0,1,-70,0,?,-1,1)");
        insert.bind(1, id.toStdString());
        insert.bind(2, ("Title " + id).toStdString());
        // SQLiteCpp's bind with only an index binds NULL, which is how a session with no stored
        // configuration is written.
        if (scaleMode == kNotStored) {
            insert.bind(3);
            insert.bind(4);
            insert.bind(5);
        } else {
            insert.bind(3, peakMode);
            insert.bind(4, scaleMode);
            insert.bind(5, referenceLevel);
        }
        insert.exec();
    }

    // A level given as none is stored NULL.
    void sample(const QString &id, const QString &timeCode, std::optional<double> peak, std::optional<double> shortTerm,
                std::optional<double> integrated)
    {
        // Placeholder 3 is the instantaneous peak, 4 is fLoudnessHi (the short-term level handed
        // in as shortTerm) and 5 is the integrated loudness. fLoudnessLo is always -40 and the
        // peak channel is always 0.
        SQLite::Statement insert(*m_db,
                                 "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,"
                                 "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
                                 "VALUES (?,1,2460000.5,?,0,?,?,-40,?)");
        insert.bind(1, id.toStdString());
        insert.bind(2, timeCode.toStdString());
        // Binds the value when one is given and NULL when it is empty. This lets each level be
        // missing on its own.
        const auto bind = [&insert](int index, const std::optional<double> &value) {
            if (value)
                insert.bind(index, *value);
            else
                insert.bind(index);
        };
        bind(3, peak);
        bind(4, shortTerm);
        bind(5, integrated);
        insert.exec();
    }

    // Leaves a configuration column of the session's row NULL, as another client may.
    void forget(const QString &id, const QString &column)
    {
        // A column name cannot be a bound parameter, so the name is put into the SQL text as
        // given. Only the report id is bound.
        SQLite::Statement update(*m_db, "UPDATE kst_sessions SET " + column.toStdString() + "=NULL WHERE sReportId=?");
        update.bind(1, id.toStdString());
        update.exec();
    }

    void retitle(const QString &id, const QString &title)
    {
        // Only the title changes. allSessions uses this to put control characters into the
        // listing.
        SQLite::Statement update(*m_db, "UPDATE kst_sessions SET sTitle=? WHERE sReportId=?");
        update.bind(1, title.toStdString());
        update.bind(2, id.toStdString());
        update.exec();
    }

    // Two samples: the first holds the extremes, the last the final integrated value,
    // the seconds between them are missing.
    void judged(const QString &id, int scaleMode, double integrated, double peak, double shortTerm,
                int missingSeconds = 0)
    {
        // Both samples straddle midnight. The first, at 23:59:58, carries the given peak and
        // short-term, with the integrated value 3 below the final one. The last sample's peak and
        // short-term are 5 below, so the first holds the maxima and only the last holds the
        // integrated value to judge.
        session(id, scaleMode);
        sample(id, QStringLiteral("23:59:58:00"), peak, shortTerm, integrated - 3.0);
        // QTime::addSecs wraps past midnight. With missingSeconds 5, the last sample is 23:59:58 +
        // 6 s = 00:00:04, leaving 23:59:59 and 00:00:00 to 00:00:03 missing, five seconds in all.
        // With 0, it lands at 23:59:59 and there is no gap.
        const QTime last = QTime(23, 59, 58).addSecs(missingSeconds + 1);
        sample(id, last.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(":00"), peak - 5.0, shortTerm - 5.0,
               integrated);
    }

    // The JSON summary vexo-export writes for `arguments`, after its run.
    QJsonObject summary(const QStringList &arguments, ToolRun &run) const
    {
        // An earlier summary is removed first. A run that writes none then yields an empty object
        // rather than a stale file.
        const QString json = filePath(QStringLiteral("summary.json"));
        QFile::remove(json);
        // The database and JSON path come before the test's own arguments. The run is handed back
        // through `run` for its exit code and output.
        run = runTool(QStringList{"--database", m_path, "--json", json} + arguments);
        QFile file(json);
        // A missing or unreadable file gives an empty object, so every later lookup in it reads as
        // undefined.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    // Empty only until the constructor has created the file.
    std::optional<SQLite::Database> m_db;
};

} // namespace

// Each slot builds its own VerdictDatabase in a fresh temporary directory, so no test sees
// another's sessions or files.
class TestVerdictTool : public QObject
{
    Q_OBJECT

private slots:
    void oneSession_data();
    void oneSession();
    void refusesWhatCannotBeJudged_data();
    void refusesWhatCannotBeJudged();
    void nullLevels_data();
    void nullLevels();
    void partlyStoredConfiguration();
    void allSessions();
    void summaryMatchesItsSchema();
    void summaryOfAnUnevenProfile();
};

// The expected exit codes in these rows are 0 for PASS, 7 for FAIL and 8 for CANNOT JUDGE or
// INCOMPLETE. Scale mode 1 stores LUFS and 0 stores LU against the session's reference level,
// which judged() leaves at -23.
void TestVerdictTool::oneSession_data()
{
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<double>("integrated");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("shortTerm");
    QTest::addColumn<int>("missingSeconds");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine");

    // clang-format off
    QTest::newRow("on the edges") << 1 << -22.0 << -1.0 << -30.0 << 0 << QStringList{} << 0
        << "PASS (EBU R 128 4.0 (2020))";
    // With the target at -23 and 1.0 allowed either way, "on the edges" at -22.0 passes, while
    // -21.9 is 1.1 LU from the target and fails.
    QTest::newRow("0.1 LU above") << 1 << -21.9 << -3.0 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -21.9 LUFS, 1.1 LU above -23.0 +/- 1.0";
    QTest::newRow("peak 0.1 dB over") << 1 << -23.0 << -0.9 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -0.9 dBTP, 0.1 dB above the limit of -1.0 dBTP";
    // Rounded to one decimal, -0.96 would read -1.0, the limit itself. This row expects FAIL with
    // the second decimal kept in the text.
    QTest::newRow("peak 0.04 dB over") << 1 << -23.0 << -0.96 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -0.96 dBTP, 0.04 dB above the limit of -1.0 dBTP";
    QTest::newRow("0.05 LU above") << 1 << -21.95 << -3.0 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -21.95 LUFS, 1.05 LU above -23.0 +/- 1.0";
    QTest::newRow("0.05 LU below") << 1 << -24.05 << -3.0 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -24.05 LUFS, 1.05 LU below -23.0 +/- 1.0";
    // The A/85 peak limit, -2.0 dBTP in the expected line, is advisory: exceeding it is reported
    // but the exit code stays 0.
    QTest::newRow("advisory peak over") << 1 << -24.0 << -1.5 << -30.0 << 0 << QStringList{"atsc-a85"} << 0
        << "PASS (ATSC A/85 2013 (gated measurement)): -1.5 dBTP, 0.5 dB above the limit of -2.0 dBTP (advisory)";
    // Stored in LU, 1.1 against the reference of -23 is judged as -21.9 LUFS, giving the same line
    // as the absolute row "0.1 LU above".
    QTest::newRow("relative scale") << 0 << 1.1 << -3.0 << 0.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -21.9 LUFS, 1.1 LU above -23.0 +/- 1.0";
    // The row names what it lacks: the scale and the peak mode.
    QTest::newRow("no configuration") << kNotStored << -23.0 << -3.0 << -30.0 << 0 << QStringList{} << 8
        << "CANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session's loudness scale was not stored; "
           "cannot judge: the session's peak mode was not stored";
    QTest::newRow("short-term 0.1 over") << 1 << -23.0 << -3.0 << -17.9 << 0 << QStringList{"ebu-r128-s1"} << 7
        << "FAIL (EBU R 128 s1 (short-form content) 2.0 (2016)): -17.9 LUFS, 0.1 LU above the limit of -18.0 LUFS";
    QTest::newRow("short-term 0.04 over") << 1 << -23.0 << -3.0 << -17.96 << 0 << QStringList{"ebu-r128-s1"} << 7
        << "FAIL (EBU R 128 s1 (short-form content) 2.0 (2016)): -17.96 LUFS, 0.04 LU above the limit of -18.0 LUFS";
    // The gap straddles midnight. Five missing seconds against --max-gap 5 pass, and six give
    // INCOMPLETE with exit 8.
    QTest::newRow("gap of exactly the limit, over midnight") << 1 << -23.0 << -3.0 << -30.0 << 5
        << QStringList{"--max-gap", "5"} << 0 << "PASS (EBU R 128 4.0 (2020))";
    QTest::newRow("gap a second over") << 1 << -23.0 << -3.0 << -30.0 << 6 << QStringList{"--max-gap", "5"} << 8
        << "INCOMPLETE (EBU R 128 4.0 (2020)): 1 gap(s), 6 s missing, the longest 6 s, over the limit of 5 s";
    // SETTINGS is a settings file whose station default is a profile of its own.
    QTest::newRow("station default") << 1 << -21.0 << -3.0 << -30.0 << 0 << QStringList{"--settings", "SETTINGS"}
        << 0 << "PASS (House 2026)";
    // Named explicitly, the station profile judges against its own target of -21. -23 is 2.0 LU
    // below it.
    QTest::newRow("station profile named") << 1 << -23.0 << -3.0 << -30.0 << 0
        << QStringList{"--settings", "SETTINGS", "house"} << 7
        << "FAIL (House 2026): -23.0 LUFS, 2.0 LU below -21.0 +/- 1.0";
    // A shipped profile named on the command line is used instead of the settings file's default.
    QTest::newRow("shipped profile over the default") << 1 << -21.0 << -3.0 << -30.0 << 0
        << QStringList{"--settings", "SETTINGS", "ebu-r128"} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -21.0 LUFS, 2.0 LU above -23.0 +/- 1.0";
    // clang-format on
}

void TestVerdictTool::oneSession()
{
    QFETCH(int, scaleMode);
    QFETCH(double, integrated);
    QFETCH(double, peak);
    QFETCH(double, shortTerm);
    QFETCH(int, missingSeconds);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    VerdictDatabase database;
    database.judged(QStringLiteral("A"), scaleMode, integrated, peak, shortTerm, missingSeconds);
    // indexOf gives -1 when the placeholder is absent. Otherwise the placeholder is replaced by
    // the path of a settings file written next to the database.
    const int iSettings = int(extra.indexOf(QStringLiteral("SETTINGS")));
    if (iSettings >= 0) {
        extra[iSettings] = database.filePath(QStringLiteral("VexoLogging.INI"));
        QFile file(extra[iSettings]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file defines a profile "house" at -21 with 1.0 either way and a -1 true-peak limit,
        // and makes it the default. It is closed when the block ends, before the tool runs.
        file.write(
            "[Verdict]\nDefaultProfile=house\n[LoudnessProfile_0]\nId=house\nName=House\nVersion=2026\n"
            "TargetLoudness=-21\nDeviationBelow=1\nDeviationAbove=1\nMaxTruePeak=-1\nSource=House rules\n");
    }
    const ToolRun run = runTool(QStringList{"--database", database.path(), "--report-id", "A", "--verdict"} + extra);
    // Standard error is shown in the failure message. Only output carrying the tool's own prefix
    // fails the row.
    QVERIFY2(!run.sErr.contains(QStringLiteral("vexo-export:")), qPrintable(run.sErr));
    // Only the first line of standard output is compared.
    QCOMPARE(run.sOut.section(u'\n', 0, 0), firstLine);
    QCOMPARE(run.iExitCode, exitCode);
}

void TestVerdictTool::refusesWhatCannotBeJudged_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("unknown profile") << QStringList{"--report-id", "A", "--verdict", "ebu-r999"}
        << "Unknown profile ebu-r999; the profiles are ebu-r128, ebu-r128-s1, atsc-a85 (and the station's own, with --settings).";
    QTest::newRow("a summary without a verdict") << QStringList{"--report-id", "A", "--json", "a.json"}
        << "go with --verdict or --all";
    QTest::newRow("part of a session") << QStringList{"--report-id", "A", "--verdict", "--tc-start", "10:00:00:00"}
        << "A verdict is over a whole session";
    QTest::newRow("a profile without a verdict") << QStringList{"--report-id", "A", "--csv", "a.csv", "ebu-r128"}
        << "go with --verdict or --all";
    QTest::newRow("all with one session") << QStringList{"--all", "--report-id", "A"} << "--all judges every session";
    // clang-format on
}

// Each argument set must be refused with exit code 1, its message on standard error and nothing on
// standard output.
void TestVerdictTool::refusesWhatCannotBeJudged()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    VerdictDatabase database;
    // The session is complete and would pass, so each refusal comes from the arguments alone.
    database.judged(QStringLiteral("A"), 1, -23.0, -3.0, -30.0);
    const ToolRun run = runTool(QStringList{"--database", database.path()} + arguments);
    QCOMPARE(run.iExitCode, 1);
    QVERIFY2(run.sErr.contains(error), qPrintable(run.sErr));
    QVERIFY(run.sOut.isEmpty());
}

// nullRow picks the one row whose levels are NULL, and -1 makes every row NULL. nullPeak and
// nullIntegrated pick which levels are left out.
void TestVerdictTool::nullLevels_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<int>("nullRow");
    QTest::addColumn<bool>("nullPeak");
    QTest::addColumn<bool>("nullIntegrated");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine");

    // Thirty samples at -23.0 LUFS (0.0 LU in the relative scale, the second-to-last
    // 6.0 LU) and -3.0 dBTP; nullRow's levels are NULL, -1 every row's.
    // clang-format off
    QTest::newRow("every level NULL, relative scale") << "atsc-a85" << 0 << -1 << true << true << 8
        << "CANNOT JUDGE (ATSC A/85 2013 (gated measurement)): cannot judge: the session's last sample holds no "
           "integrated loudness; cannot judge: the session's samples hold no peak level (advisory)";
    QTest::newRow("last integrated NULL") << "ebu-r128" << 1 << 29 << false << true << 8
        << "CANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session's last sample holds no integrated loudness";
    // Row 28 holds 6.0 LU and row 29 is NULL. Falling back to row 28 would give a FAIL, but the
    // row expects CANNOT JUDGE.
    QTest::newRow("last integrated NULL after a loud one") << "ebu-r128" << 0 << 29 << false << true << 8
        << "CANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session's last sample holds no integrated loudness";
    // A single missing peak among 30 still leaves a maximum to judge, so the session passes.
    QTest::newRow("one peak NULL among 30") << "ebu-r128-s1" << 1 << 17 << true << false << 0
        << "PASS (EBU R 128 s1 (short-form content) 2.0 (2016))";
    // clang-format on
}

void TestVerdictTool::nullLevels()
{
    QFETCH(QString, profile);
    QFETCH(int, scaleMode);
    QFETCH(int, nullRow);
    QFETCH(bool, nullPeak);
    QFETCH(bool, nullIntegrated);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    VerdictDatabase database;
    const QString id = QStringLiteral("A");
    database.session(id, scaleMode);
    // Rows are a second apart from 10:00:00. In "hh:mm:ss:00" the trailing 00 is literal text, so
    // row 29 becomes 10:00:29:00.
    const bool bRelative = scaleMode == 0;
    for (int row = 0; row < 30; ++row) {
        const bool bNull = nullRow < 0 || nullRow == row;
        const double integrated = bRelative ? (row == 28 ? 6.0 : 0.0) : -23.0;
        // The short-term level is NULL only when both the peak and the integrated value are NULL
        // for that row. Otherwise it is 4.0 in LU or -20 in LUFS.
        database.sample(id, QTime(10, 0).addSecs(row).toString(QStringLiteral("hh:mm:ss:00")),
                        bNull && nullPeak ? std::nullopt : std::optional<double>(-3.0),
                        bNull && nullPeak && nullIntegrated ? std::nullopt
                                                            : std::optional<double>(bRelative ? 4.0 : -20.0),
                        bNull && nullIntegrated ? std::nullopt : std::optional<double>(integrated));
    }
    ToolRun run;
    // Absolute scale: 30 samples at -23.0 LUFS. Relative scale: 0.0 LU, except the second-to-last
    // at 6.0 LU. Peaks are -3.0 dBTP unless NULL.
    const QJsonObject summary = database.summary({"--report-id", id, "--verdict", profile}, run);
    QCOMPARE(run.sOut.section(u'\n', 0, 0), firstLine);
    QCOMPARE(run.iExitCode, exitCode);
    // The summary holds no 0.0 where the file holds nothing.
    const QJsonObject statistics = summary.value("sessions").toArray().at(0).toObject().value("statistics").toObject();
    // The final integrated value is null exactly when row 29's integrated level is NULL.
    QCOMPARE(statistics.value("integratedFinal").isNull(), nullIntegrated && (nullRow < 0 || nullRow == 29));
    // The maximum peak is null only when every row's peak is NULL. One missing row still leaves a
    // maximum.
    QCOMPARE(statistics.value("peakMax").isNull(), nullPeak && nullRow < 0);
}

void TestVerdictTool::partlyStoredConfiguration()
{
    VerdictDatabase database;
    database.judged(QStringLiteral("A"), 1, -24.0, -3.0, -30.0);
    // Only the peak mode becomes NULL. The scale mode and reference level stay stored.
    database.forget(QStringLiteral("A"), QStringLiteral("iLoudnessPeakMode"));

    // A/85 needs no peak mode for a rule it requires: it is judged.
    ToolRun run;
    QJsonObject summary = database.summary({"--report-id", "A", "--verdict", "atsc-a85"}, run);
    QCOMPARE(run.iExitCode, 0);
    QJsonObject session = summary.value("sessions").toArray().at(0).toObject();
    QJsonObject configuration = session.value("configuration").toObject();
    // The default of true makes an absent "stored" key fail the compare, not pass it.
    QCOMPARE(configuration.value("stored").toBool(true), false);
    QCOMPARE(configuration.value("missing").toArray(), QJsonArray{"iLoudnessPeakMode"});
    QCOMPARE(configuration.value("scaleMode").toString(), QStringLiteral("LUFS"));
    QVERIFY(!configuration.contains("peakMode"));
    const QJsonArray rules = session.value("verdict").toObject().value("rules").toArray();
    QCOMPARE(rules.at(0).toObject().value("outcome").toString(), QStringLiteral("met"));
    // A/85's second rule, the advisory true peak, cannot be judged without a peak mode. It is
    // listed as not judged and is still advisory.
    QCOMPARE(rules.at(1).toObject().value("outcome").toString(), QStringLiteral("not-judged"));
    QCOMPARE(rules.at(1).toObject().value("advisory").toBool(), true);

    // R 128 requires a true peak: that rule alone cannot be judged, and says why.
    run = runTool({"--database", database.path(), "--report-id", "A", "--verdict", "ebu-r128"});
    QCOMPARE(run.iExitCode, 8);
    QCOMPARE(run.sOut.section(u'\n', 0, 0),
             QStringLiteral("CANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session's peak mode was not "
                            "stored"));
}

// Each session gives one line of id, title and verdict, separated by tabs, in the order the
// sessions were inserted. The exit code is the worst verdict.
void TestVerdictTool::allSessions()
{
    VerdictDatabase database;
    database.judged(QStringLiteral("PASSING"), 1, -23.0, -3.0, -30.0);
    database.judged(QStringLiteral("UNJUDGED"), kNotStored, -23.0, -3.0, -30.0);
    // A session with configuration but no samples cannot be judged either.
    database.session(QStringLiteral("EMPTY"), 1);

    ToolRun run = runTool({"--database", database.path(), "--all"});
    QCOMPARE(run.sOut,
             QStringLiteral("PASSING\tTitle PASSING\tPASS (EBU R 128 4.0 (2020))\n"
                            "UNJUDGED\tTitle UNJUDGED\tCANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the "
                            "session's loudness scale was not stored; cannot judge: the session's peak mode was not "
                            "stored\n"
                            "EMPTY\tTitle EMPTY\tCANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session has "
                            "no samples\n"));
    QCOMPARE(run.iExitCode, 8);

    // A failure is the worst verdict a nightly check can get, whatever comes after it.
    database.judged(QStringLiteral("FAILING"), 1, -21.9, -3.0, -30.0);
    database.judged(QStringLiteral("LATER"), 1, -23.0, -3.0, -30.0);
    run = runTool({"--database", database.path(), "--all"});
    // With FAILING and LATER added there are five sessions, and FAIL's 7 wins over the CANNOT
    // JUDGE 8 of the others.
    QCOMPARE(run.sOut.count(u'\n'), 5);
    QCOMPARE(run.iExitCode, 7);

    // A title holding a line break, a tab or a backslash keeps its session on one line
    // of three fields.
    database.retitle(QStringLiteral("LATER"), QStringLiteral("News\nFAIL\tat\\ten\r"));
    run = runTool({"--database", database.path(), "--all"});
    const QStringList lines = run.sOut.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QStringLiteral("LATER\tNews\\nFAIL\\tat\\\\ten\\r\tPASS (EBU R 128 4.0 (2020))"));
}

void TestVerdictTool::summaryMatchesItsSchema()
{
    VerdictDatabase database;
    database.judged(QStringLiteral("GAPPED"), 0, 1.1, -3.0, 0.0, 3);
    database.judged(QStringLiteral("UNJUDGED"), kNotStored, -23.0, -3.0, -30.0);
    database.session(QStringLiteral("EMPTY"), 1);
    const QString json = database.filePath(QStringLiteral("summary.json"));
    // GAPPED holds 1.1 LU against -23, so -21.9 LUFS, and fails the s1 target. That is why the run
    // as a whole exits with 7.
    const ToolRun run = runTool({"--database", database.path(), "--all", "--json", json, "ebu-r128-s1"});
    QCOMPARE(run.iExitCode, 7);

    QProcess validator;
    // Needs python3 with the jsonschema module. If python3 cannot start, waitForFinished returns
    // false and the test fails there.
    validator.start(QStringLiteral("python3"),
                    {"-c",
                     "import json, sys, jsonschema; "
                     "jsonschema.validate(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])))",
                     json, QStringLiteral(VEXO_VERDICT_SCHEMA)});
    QVERIFY(validator.waitForFinished(60000));
    QVERIFY2(validator.exitCode() == 0, validator.readAllStandardError().constData());

    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject gapped = document.value("sessions").toArray().at(0).toObject();
    // From judged() with missingSeconds 3: the last sample lands at 00:00:02, and the three
    // seconds between it and 23:59:58 are missing.
    QCOMPARE(gapped.value("gaps").toObject().value("list").toArray().at(0).toObject(),
             (QJsonObject{{"after", "23:59:58:00"}, {"before", "00:00:02:00"}, {"missingSeconds", 3}}));
    const QJsonObject verdict = gapped.value("verdict").toObject();
    QCOMPARE(verdict.value("result").toString(), QStringLiteral("FAIL"));
    QCOMPARE(verdict.value("profile").toObject().value("maxShortTermLoudness").toDouble(), -18.0);
    // The rule's value is reported in LUFS even though the session stores LU.
    QCOMPARE(verdict.value("rules").toArray().at(0).toObject().value("value").toDouble(), -21.9);
}

void TestVerdictTool::summaryOfAnUnevenProfile()
{
    // Every shipped profile permits as much below its target as above: only an uneven
    // station profile shows the two apart.
    VerdictDatabase database;
    database.judged(QStringLiteral("LOUD"), 1, -21.5, -3.0, -30.0);
    database.judged(QStringLiteral("QUIET"), 1, -24.5, -3.0, -30.0);
    const QString settings = database.filePath(QStringLiteral("VexoLogging.INI"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file has no [Verdict] default, so the profile is named as a bare argument. It allows 1.0
    // below -23 but 2.0 above, with an advisory true-peak limit.
    file.write(
        "[LoudnessProfile_0]\nId=uneven\nName=Uneven\nVersion=2026\nTargetLoudness=-23\n"
        "DeviationBelow=1\nDeviationAbove=2\nMaxTruePeak=-1\nMaxTruePeakAdvisory=1\nSource=House\n");
    // Closing flushes the file before the tool reads it.
    file.close();

    ToolRun run;
    const QJsonObject summary = database.summary({"--all", "--settings", settings, "uneven"}, run);
    // LOUD at -21.5 is 1.5 above -23, within the 2.0 allowed above. QUIET at -24.5 is 1.5 below,
    // past the 1.0 allowed below, so the run fails with 7.
    QCOMPARE(run.iExitCode, 7);
    const QJsonArray sessions = summary.value("sessions").toArray();
    QCOMPARE(sessions.size(), 2);
    const QJsonObject loud = sessions.at(0).toObject().value("verdict").toObject();
    const QJsonObject profile = loud.value("profile").toObject();
    QCOMPARE(profile.value("deviationBelow").toDouble(), 1.0);
    QCOMPARE(profile.value("deviationAbove").toDouble(), 2.0);
    QCOMPARE(profile.value("advisoryRules").toArray(), QJsonArray{"true-peak"});
    QCOMPARE(loud.value("result").toString(), QStringLiteral("PASS"));
    QCOMPARE(loud.value("rules").toArray().at(0).toObject().value("text").toString(),
             QStringLiteral("-21.5 LUFS, within -23.0 -1.0/+2.0"));
    QCOMPARE(loud.value("rules").toArray().at(1).toObject().value("advisory").toBool(), true);
    const QJsonObject quiet = sessions.at(1).toObject().value("verdict").toObject();
    QCOMPARE(quiet.value("result").toString(), QStringLiteral("FAIL"));
    QCOMPARE(quiet.value("rules").toArray().at(0).toObject().value("text").toString(),
             QStringLiteral("-24.5 LUFS, 1.5 LU below -23.0 -1.0/+2.0"));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestVerdictTool)
#include "tst_verdicttool.moc"
