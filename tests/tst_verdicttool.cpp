// vexo-export judging stored sessions: its lines and exit codes at and around the
// limits, --all for a nightly check, and the JSON summary checked against its schema.

#include "database/dbSQLite.h"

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

constexpr int kNotStored = -1;

struct ToolRun
{
    int iExitCode = -1;
    QString sOut;
    QString sErr;
};

ToolRun runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VEXO_EXPORT_TOOL), arguments);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// A database of sessions written as the program writes them, or with no configuration.
class VerdictDatabase
{
public:
    VerdictDatabase()
        : m_path(m_dir.filePath(QStringLiteral("verdict.db3")))
    {
        TdbSQLite().CreateSQLiteDB(m_path);
        m_db.emplace(m_path.toStdString(), SQLite::OPEN_READWRITE);
    }

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // scaleMode kNotStored leaves the configuration NULL.
    void session(const QString &id, int scaleMode, int peakMode = 1, double referenceLevel = -23.0)
    {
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

    void sample(const QString &id, const QString &timeCode, double peak, double shortTerm, double integrated)
    {
        SQLite::Statement insert(*m_db,
                                 "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,"
                                 "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
                                 "VALUES (?,1,2460000.5,?,0,?,?,-40,?)");
        insert.bind(1, id.toStdString());
        insert.bind(2, timeCode.toStdString());
        insert.bind(3, peak);
        insert.bind(4, shortTerm);
        insert.bind(5, integrated);
        insert.exec();
    }

    // Two samples: the first holds the extremes, the last the final integrated value,
    // the seconds between them are missing.
    void judged(const QString &id, int scaleMode, double integrated, double peak, double shortTerm,
                int missingSeconds = 0)
    {
        session(id, scaleMode);
        sample(id, QStringLiteral("23:59:58:00"), peak, shortTerm, integrated - 3.0);
        const QTime last = QTime(23, 59, 58).addSecs(missingSeconds + 1);
        sample(id, last.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(":00"), peak - 5.0, shortTerm - 5.0,
               integrated);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::optional<SQLite::Database> m_db;
};

} // namespace

class TestVerdictTool : public QObject
{
    Q_OBJECT

private slots:
    void oneSession_data();
    void oneSession();
    void refusesWhatCannotBeJudged_data();
    void refusesWhatCannotBeJudged();
    void allSessions();
    void summaryMatchesItsSchema();
};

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
    QTest::newRow("0.1 LU above") << 1 << -21.9 << -3.0 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -21.9 LUFS, 1.1 LU above -23.0 +/- 1.0";
    QTest::newRow("peak 0.1 dB over") << 1 << -23.0 << -0.9 << -30.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -0.9 dBTP, 0.1 dB above the limit of -1.0 dBTP";
    QTest::newRow("relative scale") << 0 << 1.1 << -3.0 << 0.0 << 0 << QStringList{} << 7
        << "FAIL (EBU R 128 4.0 (2020)): -21.9 LUFS, 1.1 LU above -23.0 +/- 1.0";
    QTest::newRow("no configuration") << kNotStored << -23.0 << -3.0 << -30.0 << 0 << QStringList{} << 8
        << "CANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session holds no complete loudness configuration; "
           "cannot judge: the session holds no complete loudness configuration";
    QTest::newRow("short-term 0.1 over") << 1 << -23.0 << -3.0 << -17.9 << 0 << QStringList{"ebu-r128-s1"} << 7
        << "FAIL (EBU R 128 s1 (short-form content) 2014): -17.9 LUFS, 0.1 LU above the limit of -18.0 LUFS";
    QTest::newRow("gap of exactly the limit, over midnight") << 1 << -23.0 << -3.0 << -30.0 << 5
        << QStringList{"--max-gap", "5"} << 0 << "PASS (EBU R 128 4.0 (2020))";
    QTest::newRow("gap a second over") << 1 << -23.0 << -3.0 << -30.0 << 6 << QStringList{"--max-gap", "5"} << 8
        << "INCOMPLETE (EBU R 128 4.0 (2020)): 1 gap(s), 6 s missing, the longest 6 s, over the limit of 5 s";
    // SETTINGS is a settings file whose station default is a profile of its own.
    QTest::newRow("station default") << 1 << -21.0 << -3.0 << -30.0 << 0 << QStringList{"--settings", "SETTINGS"}
        << 0 << "PASS (House 2026)";
    QTest::newRow("station profile named") << 1 << -23.0 << -3.0 << -30.0 << 0
        << QStringList{"--settings", "SETTINGS", "house"} << 7
        << "FAIL (House 2026): -23.0 LUFS, 2.0 LU below -21.0 +/- 1.0";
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
    const int iSettings = int(extra.indexOf(QStringLiteral("SETTINGS")));
    if (iSettings >= 0) {
        extra[iSettings] = database.filePath(QStringLiteral("VexoLogging.INI"));
        QFile file(extra[iSettings]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[Verdict]\nDefaultProfile=house\n[LoudnessProfile_0]\nId=house\nName=House\nVersion=2026\n"
            "TargetLoudness=-21\nDeviationBelow=1\nDeviationAbove=1\nMaxTruePeak=-1\nSource=House rules\n");
    }
    const ToolRun run = runTool(QStringList{"--database", database.path(), "--report-id", "A", "--verdict"} + extra);
    QVERIFY2(!run.sErr.contains(QStringLiteral("vexo-export:")), qPrintable(run.sErr));
    QCOMPARE(run.sOut.section(u'\n', 0, 0), firstLine);
    QCOMPARE(run.iExitCode, exitCode);
}

void TestVerdictTool::refusesWhatCannotBeJudged_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("unknown profile") << QStringList{"--report-id", "A", "--verdict", "ebu-r999"} << "Unknown profile ebu-r999.";
    QTest::newRow("part of a session") << QStringList{"--report-id", "A", "--verdict", "--tc-start", "10:00:00:00"}
        << "A verdict is over a whole session";
    QTest::newRow("a profile without a verdict") << QStringList{"--report-id", "A", "--csv", "a.csv", "ebu-r128"}
        << "go with --verdict or --all";
    QTest::newRow("all with one session") << QStringList{"--all", "--report-id", "A"} << "--all judges every session";
    // clang-format on
}

void TestVerdictTool::refusesWhatCannotBeJudged()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    VerdictDatabase database;
    database.judged(QStringLiteral("A"), 1, -23.0, -3.0, -30.0);
    const ToolRun run = runTool(QStringList{"--database", database.path()} + arguments);
    QCOMPARE(run.iExitCode, 1);
    QVERIFY2(run.sErr.contains(error), qPrintable(run.sErr));
    QVERIFY(run.sOut.isEmpty());
}

void TestVerdictTool::allSessions()
{
    VerdictDatabase database;
    database.judged(QStringLiteral("PASSING"), 1, -23.0, -3.0, -30.0);
    database.judged(QStringLiteral("UNJUDGED"), kNotStored, -23.0, -3.0, -30.0);
    database.session(QStringLiteral("EMPTY"), 1);

    ToolRun run = runTool({"--database", database.path(), "--all"});
    QCOMPARE(run.sOut,
             QStringLiteral("PASSING\tTitle PASSING\tPASS (EBU R 128 4.0 (2020))\n"
                            "UNJUDGED\tTitle UNJUDGED\tCANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session "
                            "holds no complete loudness configuration; cannot judge: the session holds no complete "
                            "loudness configuration\n"
                            "EMPTY\tTitle EMPTY\tCANNOT JUDGE (EBU R 128 4.0 (2020)): cannot judge: the session has "
                            "no samples\n"));
    QCOMPARE(run.iExitCode, 8);

    // A failure is the worst verdict a nightly check can get, whatever comes after it.
    database.judged(QStringLiteral("FAILING"), 1, -21.9, -3.0, -30.0);
    database.judged(QStringLiteral("LATER"), 1, -23.0, -3.0, -30.0);
    run = runTool({"--database", database.path(), "--all"});
    QCOMPARE(run.sOut.count(u'\n'), 5);
    QCOMPARE(run.iExitCode, 7);
}

void TestVerdictTool::summaryMatchesItsSchema()
{
    VerdictDatabase database;
    database.judged(QStringLiteral("GAPPED"), 0, 1.1, -3.0, 0.0, 3);
    database.judged(QStringLiteral("UNJUDGED"), kNotStored, -23.0, -3.0, -30.0);
    database.session(QStringLiteral("EMPTY"), 1);
    const QString json = database.filePath(QStringLiteral("summary.json"));
    const ToolRun run = runTool({"--database", database.path(), "--all", "--json", json, "ebu-r128-s1"});
    QCOMPARE(run.iExitCode, 7);

    QProcess validator;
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
    QCOMPARE(gapped.value("gaps").toObject().value("list").toArray().at(0).toObject(),
             (QJsonObject{{"after", "23:59:58:00"}, {"before", "00:00:02:00"}, {"missingSeconds", 3}}));
    const QJsonObject verdict = gapped.value("verdict").toObject();
    QCOMPARE(verdict.value("result").toString(), QStringLiteral("FAIL"));
    QCOMPARE(verdict.value("profile").toObject().value("maxShortTermLoudness").toDouble(), -18.0);
    QCOMPARE(verdict.value("rules").toArray().at(0).toObject().value("value").toDouble(), -21.9);
}

QTEST_GUILESS_MAIN(TestVerdictTool)
#include "tst_verdicttool.moc"
