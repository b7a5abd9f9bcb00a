// The session store on a PostgreSQL server against the SQLite file: the same operations
// give the same rows back on either ("sqlite" and "postgresql" rows of each table), and
// vexo-export writes the same bytes from either; and the server's own cases: the layout
// it makes in an empty database, an older one upgraded (or not, saying why), a newer
// layout refused, samples of no stored session refused, a login refused and a server
// that does not answer.

#include "PostgresCluster.h"

#include "postgres/PostgresSessionStore.h"
#include "seal/SampleRecords.h"
#include "seal/SealVerdict.h"
#include "store/SampleFilter.h"
#include "store/SessionRow.h"
#include "store/SessionSamples.h"
#include "store/SessionSearch.h"
#include "store/SessionTables.h"
#include "store/SpooledWrite.h"
#include "store/dbSQLite.h"
#include "text/JulianDate.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Runs the same store operations on a SQLite file and on a database of the test's PostgreSQL
// cluster, chosen per data row through StoreUnderTest, and compares what comes back. The shared
// fixtures are the sessions kNews and kHostile and the four kSamples. They go in through the
// SessionStore interface and come back through listed() or RetreiveSessionSamples. asStored()
// copies the store's own time stamp into the expected value before comparison. Each case takes a
// fresh database, so no case depends on another's leftovers. The server-only cases use pqxx
// directly to stage older or newer layouts, drop rows by hand or provoke constraint errors, then
// open a PostgresSessionStore on the result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fills every field a store must keep unchanged. The instrument string is full of pipes, the show
// number has double quotes and a backslash, and the title, operator and notes come from the
// caller. The loudness setup gets fixed non-default values, so a column lost or swapped in a round
// trip fails the whole-session QCOMPARE.
TSessionInfo makeSession(const QString &sReportID, const QString &sTitle, const QString &sOperator,
                         const QString &sNotes)
{
    TSessionInfo session;
    session.sReportID = sReportID;
    session.sReportVersion = QStringLiteral("1");
    session.sInstrument = QStringLiteral("Meter|5|1234|2|1.7|3|");
    session.sShowTitle = sTitle;
    session.sShowNumber = QStringLiteral("\"42\" \\ EN-0412");
    session.sOperatorName = sOperator;
    session.sFormat = QStringLiteral("5.1");
    session.sNotes = sNotes;
    TLoudnessSetup &setup = session.rLoudnessSetup;
    setup.iPeakMode = 1;
    setup.iCapture = 2;
    setup.iScaleMode = 1;
    setup.iReference = 0;
    setup.iSlidingWindow = 3;
    setup.fGateLevel = -8.5;
    setup.iGateMode = 1;
    setup.fReferenceLevel = -18.0;
    setup.fMeterPeakLevel = -0.5;
    setup.iFilter = 4;
    return session;
}

// Has non-ASCII letters in the operator and a CRLF in the notes. Its title is upper case, so the
// "news" search row tests case, and "first line" in its notes is what the "first_line" row finds.
const TSessionInfo kNews = makeSession(QStringLiteral("20261213-0001"), QStringLiteral("Evening NEWS"),
                                       QStringLiteral("Søren Ærø Åsa"), QStringLiteral("first line\r\nsecond line"));
// The report id, title and operator hold single and double quotes, a semicolon and comment
// markers. The notes hold a backslash path, a percent sign and underscores, so any text put into
// SQL unescaped, or used raw in a LIKE pattern, changes the outcome of the cases below.
const TSessionInfo kHostile = makeSession(QStringLiteral("20261213-'0002'"),
                                          QStringLiteral("O'Brien's show'); DROP TABLE kst_sessions; --"),
                                          QStringLiteral("\" OR 1=1 --"), QStringLiteral("C:\\Temp\\new 100% _done_"));

// One logged sample as passed to InsertSessionData; fHi may be NaN.
struct Sample
{
    const char *sTimeCode;
    double fPeak;
    double fHi;
    double fLo;
    double fInt;
    int iPeakChannel;
};

// Logged across midnight, so logging order is not the timecodes' order; one level is
// not a number.
const Sample kSamples[] = {
    {"23:59:58:00", -3.25, -20.5, -30.0, -23.0, 1},
    {"23:59:59:00", -1.0, kNaN, -31.5, -23.1, 2},
    {"00:00:00:00", -0.5, -18.0, -29.0, -22.9, 3},
    {"00:00:01:00", -2.0, -19.0, -28.5, -22.8, 1},
};

// The store named by a data row, open on an empty database of its own.
class StoreUnderTest
{
public:
    // For "sqlite" it creates and opens a fresh sessions.DB3 in the object's own temporary folder.
    // Any other kind opens a new cluster database named case_N. On failure the message goes to
    // m_sFailure but m_store is still set, so callers must check failure() before using the store.
    StoreUnderTest(const QString &sKind, const PostgresCluster &cluster)
    {
        if (sKind == QLatin1String("sqlite")) {
            auto file = std::make_unique<TdbSQLite>();
            const QString sFile = m_folder.filePath(QStringLiteral("sessions.DB3"));
            if (file->CreateSQLiteDB(sFile) != TCreateDBResult::Created || !file->OpenSQLiteDB(sFile))
                m_sFailure = file->lastError();
            m_store = std::move(file);
        } else {
            auto server = std::make_unique<PostgresSessionStore>();
            // One database per case.
            static int iCase = 0;
            if (!server->Open(cluster.createDatabase(QStringLiteral("case_%1").arg(++iCase))))
                m_sFailure = server->lastError();
            m_store = std::move(server);
        }
    }

    // Test bodies call through the SessionStore interface only, so the same code runs against
    // whichever store the row named.
    SessionStore &operator*() const { return *m_store; }
    SessionStore *operator->() const { return m_store.get(); }
    QString failure() const { return m_sFailure; }

private:
    // Declared before m_store, so it is destroyed after it: members go in reverse order, and the
    // SQLite file is closed before its folder is removed.
    QTemporaryDir m_folder;
    std::unique_ptr<SessionStore> m_store;
    QString m_sFailure;
};

// Inserts kSamples in array order under report version "1", passing 0.0, -60.0 and 100 for the
// arguments the fixture does not vary. It stops at the first refused insert and returns false, so
// the caller can print lastError().
bool insertSamples(SessionStore &store, const QString &sReportID)
{
    for (const Sample &s : kSamples) {
        if (!store.InsertSessionData(sReportID, QStringLiteral("1"), QLatin1String(s.sTimeCode), 0.0, -60.0, s.fHi,
                                     s.fLo, s.fPeak, s.fInt, 100, s.iPeakChannel))
            return false;
    }
    return true;
}

// The return value of RetreiveSessionList is ignored. A failed retrieval looks like an empty list
// here, so callers that must tell the two apart check lastError() afterwards.
QList<TSessionInfo> listed(SessionStore &store, const TSqlFilter &filter = {})
{
    TdbResultSet result;
    store.RetreiveSessionList(result, filter);
    QList<TSessionInfo> sessions;
    for (result.first(); !result.atEnd(); result.next())
        sessions.append(SessionRow::Read(result));
    return sessions;
}

// The session as the store gives it back: its time stamp is the store's.
TSessionInfo asStored(TSessionInfo session, const TSessionInfo &stored)
{
    session.dtDateTime = stored.dtDateTime;
    session.rLoudnessSetup.bValid = true;
    return session;
}

// Declares only the column; each _data function adds its own sqlite and postgresql rows.
void addStores()
{
    QTest::addColumn<QString>("store");
}

} // namespace

// Lets QTest::addColumn and QFETCH carry these types in data rows.
Q_DECLARE_METATYPE(TSessionSearch)
Q_DECLARE_METATYPE(TFilterSettings)

class TestPostgresSessionStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sessionAndSamplesComeBackAsStored_data();
    void sessionAndSamplesComeBackAsStored();
    void updateAndEditRewriteTheHeader_data();
    void updateAndEditRewriteTheHeader();
    void listFilterMatchesTextAndDate_data();
    void listFilterMatchesTextAndDate();
    void sampleFilterKeepsNumbersAndSessionSize_data();
    void sampleFilterKeepsNumbersAndSessionSize();
    void interruptedSessionsAreFinished_data();
    void interruptedSessionsAreFinished();
    void exportIsTheSameFromEitherStore_data();
    void exportIsTheSameFromEitherStore();

    void emptyDatabaseGetsTheLayoutAndItsVersion();
    void layoutStepsMakeTheDescribedTables_data();
    void layoutStepsMakeTheDescribedTables();
    void newerLayoutIsRefused();
    void olderLayoutTiesSamplesToSessions_data();
    void olderLayoutTiesSamplesToSessions();
    void sampleNumbersAreUniquePerSession();
    void everySampleBelongsToAStoredSession();
    void batchOfSamplesIsOneTransaction();
    void unreachableServerFailsClearly_data();
    void unreachableServerFailsClearly();

private:
    // Shared by all cases; each case asks it for its own database with createDatabase.
    PostgresCluster m_cluster;
    // A member rather than a local, so the port still listens when unreachableServerFailsClearly
    // runs after its _data function has returned.
    QTcpServer m_silent;
};

void TestPostgresSessionStore::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
}

void TestPostgresSessionStore::sessionAndSamplesComeBackAsStored_data()
{
    addStores();
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void TestPostgresSessionStore::sessionAndSamplesComeBackAsStored()
{
    QFETCH(QString, store);
    const StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));

    QVERIFY2(db->InsertSession(kNews), qPrintable(db->lastError()));
    QVERIFY2(db->InsertSession(kHostile), qPrintable(db->lastError()));
    QVERIFY2(insertSamples(*db, kHostile.sReportID), qPrintable(db->lastError()));
    // Two sessions, with samples for kHostile only.
    QCOMPARE(db->CountSessions(), 2);

    const QList<TSessionInfo> sessions = listed(*db);
    QCOMPARE(sessions.size(), 2);
    // The list is expected in insertion order, kNews first.
    QCOMPARE(sessions.at(0), asStored(kNews, sessions.at(0)));
    QCOMPARE(sessions.at(1), asStored(kHostile, sessions.at(1)));
    // Time stamps are day counts, as JulianDate::now() gives them, so 1.0/24 allows one hour
    // between storing and now.
    QVERIFY(std::abs(sessions.at(0).dtDateTime - JulianDate::now()) < 1.0 / 24);

    // The samples in logging order; the level that was no number reads as 0, as the file's NULL does,
    // and is marked as not stored, so that nothing judges that 0.
    TSessionSamples samples;
    QVERIFY2(db->RetreiveSessionSamples(kHostile.sReportID, {}, samples), qPrintable(db->lastError()));
    // kSamples is in logging order, so index i of the result must match kSamples[i] even though
    // the timecodes wrap past midnight.
    QCOMPARE(samples.size(), int(std::size(kSamples)));
    for (int i = 0; i < samples.size(); ++i) {
        const Sample &expected = kSamples[i];
        QCOMPARE(samples.timeCode(i).toString(), QLatin1String(expected.sTimeCode));
        QCOMPARE(samples.at(i).fInstantaneousPeak, expected.fPeak);
        QCOMPARE(samples.at(i).fLoudnessHi, std::isnan(expected.fHi) ? 0.0 : expected.fHi);
        // Only index 1, the NaN sample, must carry mlLoudnessHi; every other sample expects 0.
        QCOMPARE(samples.missing(i), std::isnan(expected.fHi) ? quint8(mlLoudnessHi) : quint8(0));
        QCOMPARE(samples.at(i).fLoudnessLo, expected.fLo);
        QCOMPARE(samples.at(i).fLoudnessInt, expected.fInt);
        QCOMPARE(samples.at(i).iPeakChannel, expected.iPeakChannel);
        // Numbers start at 1 in logging order: index 0 is number 1 and index 3 is number 4.
        QCOMPARE(samples.at(i).iNumber, quint32(i + 1));
    }
    TdbResultSet rows;
    QVERIFY(db->RetreiveSessionData(kHostile.sReportID, {}, rows));
    QCOMPARE(rows.rowCount(), int(std::size(kSamples)));
    // moveBy(1) lands on the second row, the NaN sample at 23:59:59:00; its Hi column must read as
    // SQL NULL in both stores.
    rows.moveBy(1);
    QVERIFY(rows.isNull(QStringLiteral("fLoudnessHi")));
    QCOMPARE(rows.text(QStringLiteral("sTimeCode")), QStringLiteral("23:59:59:00"));
    QCOMPARE(rows.text(QStringLiteral("sReportId")), kHostile.sReportID);
    // kNews has no samples: the call returns false but leaves lastError empty, so no rows is not
    // an error.
    QVERIFY(!db->RetreiveSessionSamples(kNews.sReportID, {}, samples));
    QVERIFY(db->lastError().isEmpty());

    // Deleting a session takes its samples with it: the count drops to 1 and the sample query
    // finds nothing.
    QVERIFY2(db->DeleteSessionData(kHostile.sReportID), qPrintable(db->lastError()));
    QCOMPARE(db->CountSessions(), 1);
    QVERIFY(!db->RetreiveSessionData(kHostile.sReportID, {}, rows));
    QCOMPARE(listed(*db).constFirst().sReportID, kNews.sReportID);
}

void TestPostgresSessionStore::updateAndEditRewriteTheHeader_data()
{
    // Reuses the sqlite and postgresql rows.
    sessionAndSamplesComeBackAsStored_data();
}

void TestPostgresSessionStore::updateAndEditRewriteTheHeader()
{
    QFETCH(QString, store);
    const StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY(db->InsertSession(kNews));

    TSessionInfo ended = kNews;
    ended.sTimeCodeStart = QStringLiteral("10:00:00:00");
    ended.sTimeCodeEnd = QStringLiteral("10:30:00:00");
    ended.rLoudnessSetup.fGateLevel = -10.0;
    // EndSession stores the timecodes and the changed gate level, and the listed row must equal
    // the ended session field for field.
    QVERIFY2(db->EndSession(ended), qPrintable(db->lastError()));
    QCOMPARE(listed(*db).constFirst(), asStored(ended, listed(*db).constFirst()));

    // An edit touches the descriptive texts only; an empty title is stored as unnamed.
    TSessionInfo edited = ended;
    edited.sShowTitle.clear();
    edited.sNotes = QStringLiteral("re-checked; it's fine \\o/");
    // An end timecode no clock can show; the expected session keeps the ended value, so
    // EditSessionInformation must leave it alone.
    edited.sTimeCodeEnd = QStringLiteral("99:99:99:99");
    QVERIFY2(db->EditSessionInformation(edited), qPrintable(db->lastError()));
    // Built from ended, not edited, so only the title and the notes may differ from what
    // EndSession stored.
    TSessionInfo expected = ended;
    expected.sShowTitle = SessionStore::kUnnamedSessionTitle;
    expected.sNotes = edited.sNotes;
    QCOMPARE(listed(*db).constFirst(), asStored(expected, listed(*db).constFirst()));

    // A report id that matches no session is a failure, not an edit lost in silence.
    TSessionInfo unknown = kNews;
    unknown.sReportID = QStringLiteral("no such session");
    // UpdateSession must name the unknown report id in its error; EditSessionInformation need only
    // leave some error.
    QVERIFY(!db->UpdateSession(unknown));
    QVERIFY(db->lastError().contains(QLatin1String("no such session")));
    QVERIFY(!db->EditSessionInformation(unknown));
    QVERIFY(!db->lastError().isEmpty());
}

void TestPostgresSessionStore::listFilterMatchesTextAndDate_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<TSessionSearch>("search");
    QTest::addColumn<QStringList>("expected");

    // Dates are relative to today because both sessions are stamped with the current time when
    // inserted.
    const QDate today = QDate::currentDate();
    // Starts each row from a default TSessionSearch and changes only the fields that row tests.
    const auto search = [](auto change) {
        TSessionSearch s;
        change(s);
        return s;
    };
    const QStringList both{kNews.sReportID, kHostile.sReportID};
    const QStringList news{kNews.sReportID};
    const QStringList hostile{kHostile.sReportID};
    for (const QString &store : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Row names carry the store kind so the two otherwise equal sets of rows stay distinct.
        const QByteArray prefix = store.toLatin1() + ' ';
        // clang-format off
        QTest::newRow(prefix + "all") << store << TSessionSearch{} << both;
        QTest::newRow(prefix + "title, other case") << store << search([](TSessionSearch &s) { s.sTitle = QStringLiteral("news"); }) << news;
        QTest::newRow(prefix + "title with quote") << store << search([](TSessionSearch &s) { s.sTitle = QStringLiteral("'); DROP"); }) << hostile;
        QTest::newRow(prefix + "operator, Danish") << store << search([](TSessionSearch &s) { s.sOperator = QStringLiteral("Ærø"); }) << news;
        // Backslashes in a search are literal: "\Temp\" finds kHostile's notes path.
        QTest::newRow(prefix + "notes, backslash") << store << search([](TSessionSearch &s) { s.sNotes = QStringLiteral("\\Temp\\"); }) << hostile;
        // The underscore acts as a one-character wildcard here: "first_line" finds kNews's "first
        // line".
        QTest::newRow(prefix + "notes, wildcard") << store << search([](TSessionSearch &s) { s.sNotes = QStringLiteral("first_line"); }) << news;
        // Both sessions share the show number with its quotes and backslash, so both match.
        QTest::newRow(prefix + "number, both") << store << search([](TSessionSearch &s) { s.sNumber = QStringLiteral("\"42\" \\"); }) << both;
        QTest::newRow(prefix + "no match") << store << search([](TSessionSearch &s) { s.sTitle = QStringLiteral("zzz"); }) << QStringList{};
        QTest::newRow(prefix + "from tomorrow") << store << search([&](TSessionSearch &s) { s.bDateStart = true; s.dStart = today.addDays(1); }) << QStringList{};
        QTest::newRow(prefix + "until tomorrow") << store << search([&](TSessionSearch &s) { s.bDateEnd = true; s.dEnd = today.addDays(1); }) << both;
        // "From tomorrow" keeps nothing and "until tomorrow" keeps both, yet yesterday to today
        // keeps none: an end date of today does not reach sessions stored today.
        QTest::newRow(prefix + "yesterday to today") << store << search([&](TSessionSearch &s) { s.bDateStart = true; s.dStart = today.addDays(-1); s.bDateEnd = true; s.dEnd = today; }) << QStringList{};
        // clang-format on
    }
}

void TestPostgresSessionStore::listFilterMatchesTextAndDate()
{
    QFETCH(QString, store);
    QFETCH(TSessionSearch, search);
    QFETCH(QStringList, expected);
    const StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY(db->InsertSession(kNews));
    QVERIFY(db->InsertSession(kHostile));

    QStringList found;
    // Both stores get the same filter from SessionSearch::Filter, so their own SQL must give the
    // same matches.
    for (const TSessionInfo &session : listed(*db, SessionSearch::Filter(search)))
        found.append(session.sReportID);
    // Checked because listed() ignores a failed retrieval; without this an SQL error would pass as
    // the empty "no match" result.
    QVERIFY2(db->lastError().isEmpty(), qPrintable(db->lastError()));
    QCOMPARE(found, expected);
}

void TestPostgresSessionStore::sampleFilterKeepsNumbersAndSessionSize_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<TFilterSettings>("settings");
    QTest::addColumn<QList<quint32>>("numbers");

    for (const QString &store : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const QByteArray prefix = store.toLatin1() + ' ';
        // The end comes before the start on the clock; expecting numbers 2 and 3 shows the range
        // is taken across midnight.
        TFilterSettings acrossMidnight;
        acrossMidnight.bEnableTCStart = true;
        acrossMidnight.sTCStart = QStringLiteral("23:59:59:00");
        acrossMidnight.bEnableTCEnd = true;
        acrossMidnight.sTCEnd = QStringLiteral("00:00:00:00");
        TFilterSettings loudHi;
        // Hi over -19 against -20.5, NaN, -18.0 and -19.0 keeps numbers 3 and 4, so the bound
        // includes -19.0 itself.
        loudHi.bEnableHiOver = true;
        loudHi.sHiOver = QStringLiteral("-19");
        TFilterSettings nothing;
        // Every integrated level is near -23, so a bound of 0 keeps no sample.
        nothing.bEnableIntOver = true;
        nothing.sIntOver = QStringLiteral("0");
        // The level that is no number is stored as NULL: no bound keeps it.
        QTest::newRow(prefix + "timecodes across midnight") << store << acrossMidnight << QList<quint32>{2, 3};
        QTest::newRow(prefix + "level bound") << store << loudHi << QList<quint32>{3, 4};
        QTest::newRow(prefix + "nothing kept") << store << nothing << QList<quint32>{};
    }
}

void TestPostgresSessionStore::sampleFilterKeepsNumbersAndSessionSize()
{
    QFETCH(QString, store);
    QFETCH(TFilterSettings, settings);
    QFETCH(QList<quint32>, numbers);
    const StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    QVERIFY(db->InsertSession(kHostile));
    QVERIFY(insertSamples(*db, kHostile.sReportID));

    // Build yields an empty optional for settings it cannot turn into a filter; every row here
    // must build.
    const std::optional<TSqlFilter> filter = SampleFilter::Build(settings);
    QVERIFY(filter);
    TSessionSamples samples;
    // True only when at least one sample survives the filter.
    QCOMPARE(db->RetreiveSessionSamples(kHostile.sReportID, *filter, samples), !numbers.isEmpty());
    QVERIFY2(db->lastError().isEmpty(), qPrintable(db->lastError()));
    QList<quint32> found;
    for (int i = 0; i < samples.size(); ++i)
        found.append(samples.at(i).iNumber);
    QCOMPARE(found, numbers);
    if (!numbers.isEmpty())
        QCOMPARE(samples.sessionSize(), int(std::size(kSamples)));
    TdbResultSet rows;
    // The raw rows must agree in number with the samples kept.
    QCOMPARE(db->RetreiveSessionData(kHostile.sReportID, *filter, rows), !numbers.isEmpty());
    QCOMPARE(rows.rowCount(), int(numbers.size()));
}

void TestPostgresSessionStore::interruptedSessionsAreFinished_data()
{
    sessionAndSamplesComeBackAsStored_data();
}

void TestPostgresSessionStore::interruptedSessionsAreFinished()
{
    QFETCH(QString, store);
    const StoreUnderTest db(store, m_cluster);
    QVERIFY2(db.failure().isEmpty(), qPrintable(db.failure()));
    // This report id is passed as the session still logging and must be left alone, though it has
    // samples.
    TSessionInfo logging = kNews;
    logging.sReportID = QStringLiteral("still logging");
    TSessionInfo empty = kNews;
    // A session without samples is not finished either, which leaves two finished sessions.
    empty.sReportID = QStringLiteral("no samples");
    for (const TSessionInfo &session : {kHostile, kNews, logging, empty})
        QVERIFY(db->InsertSession(session));
    QVERIFY(insertSamples(*db, kNews.sReportID));
    QVERIFY(insertSamples(*db, kHostile.sReportID));
    QVERIFY(insertSamples(*db, logging.sReportID));
    // One end was stored before the crash: it is kept.
    TSessionInfo halfEnded = kNews;
    halfEnded.sTimeCodeEnd = QStringLiteral("00:00:00:00");
    // The stored end 00:00:00:00 must survive the finish rather than be replaced by the last
    // sample's 00:00:01:00.
    QVERIFY(db->UpdateSession(halfEnded));

    QList<FinishedSession> finished;
    QVERIFY2(db->FinishInterruptedSessions(logging.sReportID, finished), qPrintable(db->lastError()));
    QCOMPARE(finished.size(), 2);
    // In the order their samples were logged.
    QCOMPARE(finished.at(0).sReportID, kNews.sReportID);
    // The start is the first logged timecode, 23:59:58:00, not the earliest on the clock.
    QCOMPARE(finished.at(0).sTimeCodeStart, QStringLiteral("23:59:58:00"));
    QCOMPARE(finished.at(0).sTimeCodeEnd, QStringLiteral("00:00:00:00"));
    QCOMPARE(finished.at(1).sReportID, kHostile.sReportID);
    QCOMPARE(finished.at(1).sTitle, kHostile.sShowTitle);
    // kHostile had no stored end, so its end becomes its last logged timecode, 00:00:01:00.
    QCOMPARE(finished.at(1).sTimeCodeEnd, QStringLiteral("00:00:01:00"));
    // Afterwards only the two finished sessions have a start timecode; the other two still have it
    // empty.
    for (const TSessionInfo &session : listed(*db)) {
        const bool bFinished = session.sReportID == kNews.sReportID || session.sReportID == kHostile.sReportID;
        QCOMPARE(!session.sTimeCodeStart.isEmpty(), bFinished);
    }
    // A second call finds nothing left to finish and returns true with an empty list.
    QVERIFY(db->FinishInterruptedSessions(logging.sReportID, finished));
    QVERIFY(finished.isEmpty());
}

void TestPostgresSessionStore::exportIsTheSameFromEitherStore_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("whole session by report id") << QStringList{QStringLiteral("--report-id"), kHostile.sReportID};
    // Combines text matches on kHostile's quoted title and number, passed as plain arguments, with
    // a timecode range across midnight and a level bound.
    QTest::newRow("by title and number, across midnight, loud")
        << QStringList{QStringLiteral("--title"),  kHostile.sShowTitle,           QStringLiteral("--number"),
                       kHostile.sShowNumber,       QStringLiteral("--tc-start"),  QStringLiteral("23:59:59:00"),
                       QStringLiteral("--tc-end"), QStringLiteral("00:00:01:00"), QStringLiteral("--hi-over"),
                       QStringLiteral("-19.5")};
}

void TestPostgresSessionStore::exportIsTheSameFromEitherStore()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const QString sFile = folder.filePath(QStringLiteral("sessions.DB3"));
    TdbSQLite file;
    QVERIFY(file.CreateSQLiteDB(sFile) == TCreateDBResult::Created && file.OpenSQLiteDB(sFile));
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("export"));
    PostgresSessionStore server;
    QVERIFY2(server.Open(sConnInfo), qPrintable(server.lastError()));
    // The start and end are the first and last logged timecodes, as an ended session would have
    // them.
    TSessionInfo ended = kHostile;
    ended.sTimeCodeStart = QLatin1String(kSamples[0].sTimeCode);
    ended.sTimeCodeEnd = QLatin1String(std::end(kSamples)[-1].sTimeCode);
    // The same calls in the same order on both stores, so the sample numbers line up.
    for (SessionStore *store : {static_cast<SessionStore *>(&file), static_cast<SessionStore *>(&server)}) {
        QVERIFY(store->InsertSession(ended));
        QVERIFY(insertSamples(*store, ended.sReportID));
        QVERIFY(store->UpdateSession(ended));
    }
    // Closed before the file is rewritten directly through SQLiteCpp and before the export tool
    // opens it.
    file.close();
    // The same time stamps on both, as a session copied to the server keeps them.
    const double dtStored = 2461388.25;
    {
        SQLite::Database direct(sFile.toStdString(), SQLite::OPEN_READWRITE);
        for (const char *table : {"kst_sessions", "kst_loudness_levels"}) {
            // Both tables get dtStored, overwriting the current times each insert stamped.
            SQLite::Statement update(direct, std::string("UPDATE ") + table + " SET dtDateTime=?");
            update.bind(1, dtStored);
            update.exec();
        }
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::nontransaction work(connection);
        // The same two updates on the server, with the value bound as a parameter.
        work.exec_params("UPDATE kst_sessions SET dtDateTime=$1", dtStored);
        work.exec_params("UPDATE kst_loudness_levels SET dtDateTime=$1", dtStored);
    }

    // Runs the tool with the source options, then the CSV path, then the row's filter arguments. A
    // timeout or a nonzero exit prints stderr and yields an empty array, and so does a CSV that
    // cannot be read.
    const auto exported = [&](const QStringList &source, const QString &sName) {
        const QString sCsv = folder.filePath(sName);
        QProcess tool;
        tool.start(QStringLiteral(VEXO_EXPORT_TOOL), source + QStringList{QStringLiteral("--csv"), sCsv} + arguments);
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
            qWarning("%s", tool.readAllStandardError().constData());
            return QByteArray();
        }
        QFile csv(sCsv);
        return csv.open(QIODevice::ReadOnly) ? csv.readAll() : QByteArray();
    };
    const QByteArray fromFile = exported({QStringLiteral("--database"), sFile}, QStringLiteral("file.csv"));
    const QByteArray fromServer = exported({QStringLiteral("--server"), sConnInfo}, QStringLiteral("server.csv"));
    // Checked first so that two failed exports, both empty, cannot pass the comparison.
    QVERIFY(!fromFile.isEmpty());
    QCOMPARE(fromServer, fromFile);
}

void TestPostgresSessionStore::emptyDatabaseGetsTheLayoutAndItsVersion()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("layout"));
    PostgresSessionStore store;
    QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
    QCOMPARE(store.schemaVersion(), PostgresSessionStore::kSchemaVersion);
    // Opening again, as every later start does, keeps the one version row.
    PostgresSessionStore again;
    QVERIFY2(again.Open(sConnInfo), qPrintable(again.lastError()));

    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    const pqxx::result version = work.exec("SELECT iSchemaVersion FROM kst_schema_version");
    // Exactly one row after two opens.
    QCOMPARE(version.size(), pqxx::result::size_type(1));
    QCOMPARE(version[0][0].as<int>(), PostgresSessionStore::kSchemaVersion);
    // The file's column names, and their types on the server.
    const pqxx::result columns = work.exec(
        "SELECT table_name || '.' || column_name || ' ' || data_type FROM information_schema.columns "
        "WHERE table_name IN ('kst_sessions','kst_loudness_levels') AND column_name IN "
        "('sreportid','dtdatetime','stimecode','floudnesshi','ipeakchannel','stitle') ORDER BY 1");
    QStringList described;
    for (const pqxx::row &row : columns)
        described.append(QString::fromStdString(row[0].as<std::string>()));
    // Names come back in lower case because the server folds unquoted identifiers; ORDER BY 1
    // sorts by the whole described string.
    QCOMPARE(described,
             (QStringList{QStringLiteral("kst_loudness_levels.dtdatetime double precision"),
                          QStringLiteral("kst_loudness_levels.floudnesshi double precision"),
                          QStringLiteral("kst_loudness_levels.ipeakchannel integer"),
                          QStringLiteral("kst_loudness_levels.sreportid text"),
                          QStringLiteral("kst_loudness_levels.stimecode text"),
                          QStringLiteral("kst_sessions.dtdatetime double precision"),
                          QStringLiteral("kst_sessions.sreportid text"), QStringLiteral("kst_sessions.stitle text")}));
}

void TestPostgresSessionStore::layoutStepsMakeTheDescribedTables_data()
{
    QTest::addColumn<QString>("sTable");
    QTest::newRow("sessions") << QString::fromLatin1(SessionTables::kSessions.name);
    QTest::newRow("samples") << QString::fromLatin1(SessionTables::kSamples.name);
}

// The statements follow the tables' description, the tables the layout's steps as they
// were written: each described column is there, in its place and of its type, and the
// later steps' columns follow them.
void TestPostgresSessionStore::layoutStepsMakeTheDescribedTables()
{
    QFETCH(QString, sTable);
    // Any name other than the sessions table's picks kSamples; the rows give only these two names.
    const SessionTables::Table &table = sTable == QLatin1String(SessionTables::kSessions.name)
                                            ? SessionTables::kSessions
                                            : SessionTables::kSamples;
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("described"));
    PostgresSessionStore store;
    QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));

    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    // ordinal_position lists columns in the order they were made.
    const pqxx::result columns = work.exec_params(
        "SELECT column_name || ' ' || data_type FROM information_schema.columns WHERE table_name=$1 "
        "ORDER BY ordinal_position",
        sTable.toStdString());
    QStringList onServer;
    for (const pqxx::row &row : columns)
        onServer.append(QString::fromStdString(row[0].as<std::string>()));
    QStringList described;
    for (const SessionTables::Column &column : table.columns)
        described.append(QString::fromLatin1(column.name).toLower() + QLatin1Char(' ')
                         + QString::fromLatin1(column.serverType));
    // mid() takes exactly as many server columns as are described, so extra trailing columns do
    // not fail the comparison.
    QCOMPARE(onServer.mid(0, described.size()), described);
}

void TestPostgresSessionStore::newerLayoutIsRefused()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("newer"));
    {
        PostgresSessionStore store;
        QVERIFY(store.Open(sConnInfo));
        // A stored session puts data in the database before its version is raised.
        QVERIFY(store.InsertSession(kNews));
    }
    {
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::nontransaction work(connection);
        // One past the version this program knows.
        work.exec_params0("UPDATE kst_schema_version SET iSchemaVersion=$1", PostgresSessionStore::kSchemaVersion + 1);
    }
    PostgresSessionStore store;
    QVERIFY(!store.Open(sConnInfo));
    // The refusal leaves the store unconnected.
    QVERIFY(!store.Connected());
    QVERIFY2(store.lastError().contains(
                 QStringLiteral("newer layout (version %1)").arg(PostgresSessionStore::kSchemaVersion + 1)),
             qPrintable(store.lastError()));
    // Nothing is read or written on a layout this program does not know.
    TdbResultSet result;
    QVERIFY(!store.RetreiveSessionList(result));
    QVERIFY(!store.InsertSession(kHostile));
    // The later calls report the same layout refusal, not some other error.
    QVERIFY(store.lastError().contains(QLatin1String("newer layout")));
}

// An archive of version 2, whose samples were not yet tied to their sessions, opened by
// its owner or by a desk's login; in one, a session row was removed by hand and its
// samples stayed.
void TestPostgresSessionStore::olderLayoutTiesSamplesToSessions_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("orphans");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("owner")                    << "owner" << false << QString();
    QTest::newRow("owner, a session removed") << "owner" << true
        << "holds 4 samples whose session it does not hold (report ids \"20261213-0001\")";
    // The desk login has only SELECT and INSERT, and its open is refused with the old version
    // named.
    QTest::newRow("a desk's login")           << "desk"  << false << "older layout (version 2)";
    // clang-format on
}

void TestPostgresSessionStore::olderLayoutTiesSamplesToSessions()
{
    QFETCH(QString, login);
    QFETCH(bool, orphans);
    QFETCH(QString, refusal);
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("older"));
    {
        PostgresSessionStore store;
        // Builds the current layout with four samples each for the two sessions, eight rows in
        // all.
        QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
        for (const TSessionInfo &session : {kNews, kHostile}) {
            QVERIFY(store.InsertSession(session));
            QVERIFY(insertSamples(store, session.sReportID));
        }
    }
    // Each call opens its own connection and returns the single value of a one-row query as long
    // long.
    const auto rows = [&sConnInfo](const char *sql) {
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::nontransaction work(connection);
        return work.exec1(sql)[0].as<long long>();
    };
    {
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::nontransaction work(connection);
        // Dropping the tie and writing version 2 makes the database look like a version-2 archive.
        work.exec0("ALTER TABLE kst_loudness_levels DROP CONSTRAINT kst_loudness_levels_session");
        work.exec0("UPDATE kst_schema_version SET iSchemaVersion=2");
        if (orphans)
            work.exec_params0("DELETE FROM kst_sessions WHERE sReportId=$1", kNews.sReportID.toStdString());
        // The role is created only if missing because roles belong to the whole cluster, which
        // outlives each data row and each database.
        work.exec0(
            "DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname='desk') THEN "
            "CREATE ROLE desk LOGIN PASSWORD 'desk'; END IF; END$$");
        // Covers the tables that exist now; desk gets no right to alter them.
        work.exec0("GRANT SELECT,INSERT ON ALL TABLES IN SCHEMA public TO desk");
    }
    QString sLogin = sConnInfo;
    if (login == QLatin1String("desk")) {
        // Splits the connection string on spaces and sets both user and password to desk, keeping
        // every other entry.
        QStringList parts = sConnInfo.split(QLatin1Char(' '));
        for (QString &part : parts) {
            if (part.startsWith(QLatin1String("user=")) || part.startsWith(QLatin1String("password=")))
                part = part.section(QLatin1Char('='), 0, 0) + QStringLiteral("=desk");
        }
        sLogin = parts.join(QLatin1Char(' '));
    }

    PostgresSessionStore store;
    const bool bOpened = store.Open(sLogin);
    // Nothing is removed, whatever the outcome.
    QCOMPARE(rows("SELECT COUNT(*) FROM kst_loudness_levels"), 8LL);
    if (!refusal.isEmpty()) {
        QVERIFY(!bOpened);
        QVERIFY2(store.lastError().contains(refusal), qPrintable(store.lastError()));
        // Refused whole: nothing of the upgrade is left, and logging waits for it.
        QVERIFY(!store.lastErrorRefusesForGood());
        // Both checks read the server directly: the version is still 2 and the tie was not
        // recreated.
        QCOMPARE(rows("SELECT iSchemaVersion FROM kst_schema_version"), 2LL);
        QCOMPARE(rows("SELECT COUNT(*) FROM pg_constraint WHERE conname='kst_loudness_levels_session'"), 0LL);
        return;
    }
    QVERIFY2(bOpened, qPrintable(store.lastError()));
    // Owner and no orphans: the open upgrades to 3 and recreates the tie, so a sample under an
    // unknown report id is refused.
    QCOMPARE(store.schemaVersion(), 3);
    QCOMPARE(rows("SELECT iSchemaVersion FROM kst_schema_version"), 3LL);
    QVERIFY(!store.InsertSessionData(QStringLiteral("NOBODY"), QStringLiteral("1"), QStringLiteral("10:00:00:00"), 0,
                                     -60, -20, -30, -3, -23, 100, 1));
}

void TestPostgresSessionStore::sampleNumbersAreUniquePerSession()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("numbers"));
    PostgresSessionStore store;
    QVERIFY(store.Open(sConnInfo));
    QVERIFY(store.InsertSession(kNews));
    QVERIFY(store.InsertSession(kHostile));
    QVERIFY(insertSamples(store, kNews.sReportID));
    QVERIFY(insertSamples(store, kHostile.sReportID));
    // A second session row under a report id already stored is refused.
    QVERIFY(!store.InsertSession(kNews));
    QVERIFY(!store.lastError().isEmpty());

    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    // kNews's four samples went in first, yet kHostile's run 1 to 4 in nId order, so numbering
    // restarts for each session.
    const pqxx::result numbers = work.exec_params(
        "SELECT iSampleNumber FROM kst_loudness_levels WHERE sReportId=$1 ORDER BY nId",
        kHostile.sReportID.toStdString());
    QCOMPARE(numbers.size(), pqxx::result::size_type(std::size(kSamples)));
    for (pqxx::result::size_type i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers[i][0].as<int>(), int(i + 1));
    // The same sample forwarded a second time is refused by the server itself.
    QVERIFY_THROWS_EXCEPTION(
        pqxx::unique_violation,
        work.exec_params("INSERT INTO kst_loudness_levels (sReportId,iSampleNumber) VALUES ($1,$2)",
                         kHostile.sReportID.toStdString(), 2));
}

void TestPostgresSessionStore::unreachableServerFailsClearly_data()
{
    QTest::addColumn<QString>("connInfo");
    QTest::addColumn<QString>("message");

    // A port that takes connections and never answers, as a server behind a dead link.
    if (!m_silent.isListening())
        m_silent.listen(QHostAddress::LocalHost);
    // Listening and closing at once gives a loopback port that very likely has no listener, so
    // connecting there is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 closedPort = closed.serverPort();
    closed.close();

    // clang-format off
    QTest::newRow("wrong password") << m_cluster.connInfoWith(QStringLiteral("password"), QStringLiteral("guessed"))
                                    << QStringLiteral("password authentication failed");
    QTest::newRow("no server") << m_cluster.connInfoWith(QStringLiteral("port"), QString::number(closedPort))
                               << QStringLiteral("Connection refused");
    // connect_timeout=2 keeps the wait on the silent port well under the ten seconds the test
    // allows.
    QTest::newRow("no answer") << m_cluster.connInfoWith(QStringLiteral("port"), QString::number(m_silent.serverPort()))
                                      + QStringLiteral(" connect_timeout=2")
                               << QStringLiteral("timeout");
    QTest::newRow("no database") << m_cluster.connInfoWith(QStringLiteral("dbname"), QStringLiteral("nowhere"))
                                 << QStringLiteral("\"nowhere\" does not exist");
    // clang-format on
}

void TestPostgresSessionStore::unreachableServerFailsClearly()
{
    QFETCH(QString, connInfo);
    QFETCH(QString, message);
    PostgresSessionStore store;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!store.Open(connInfo));
    // Every kind of failure must come back within ten seconds, the silent port included.
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(!store.Connected());
    QVERIFY2(store.lastError().contains(message, Qt::CaseInsensitive), qPrintable(store.lastError()));
    // The password from the connection string must not leak into the message.
    QVERIFY(!store.lastError().contains(QLatin1String("guessed")));
    // CountSessions reports -1 when there is no connection.
    QCOMPARE(store.CountSessions(), -1);
}

// Whoever stores a sample, its report id is a stored session's; a session removed takes
// its samples with it, by the program or by hand.
void TestPostgresSessionStore::everySampleBelongsToAStoredSession()
{
    const QString sConnInfo = m_cluster.createDatabase(QStringLiteral("belong"));
    PostgresSessionStore store;
    QVERIFY2(store.Open(sConnInfo), qPrintable(store.lastError()));
    // NOBODY has no session row, so the insert breaks the kst_loudness_levels_session tie and the
    // error names it.
    QVERIFY(!store.InsertSessionData(QStringLiteral("NOBODY"), QStringLiteral("1"), QStringLiteral("10:00:00:00"), 0,
                                     -60, -20, -30, -3, -23, 100, 1));
    QVERIFY2(store.lastError().contains(QLatin1String("kst_loudness_levels_session")), qPrintable(store.lastError()));
    // A broken tie is flagged as refused for good, unlike the older layout's refusal.
    QVERIFY(store.lastErrorRefusesForGood());
    // A forwarded sample of no session is refused for good too, and set aside.
    SpooledWrite sample;
    sample.sample.sReportID = QStringLiteral("NOBODY");
    sample.sample.sReportVersion = QStringLiteral("1");
    sample.iSampleNumber = 1;
    QVERIFY(!store.ForwardWrites({sample}));
    QVERIFY(store.lastErrorRefusesForGood());

    for (const TSessionInfo &session : {kNews, kHostile}) {
        QVERIFY(store.InsertSession(session));
        QVERIFY(insertSamples(store, session.sReportID));
    }
    // After the program deletes kNews, a direct insert for it fails the foreign key. Deleting
    // kHostile's session by hand must then take its samples too, leaving none at all.
    QVERIFY2(store.DeleteSessionData(kNews.sReportID), qPrintable(store.lastError()));
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::nontransaction work(connection);
    QVERIFY_THROWS_EXCEPTION(pqxx::foreign_key_violation,
                             work.exec_params("INSERT INTO kst_loudness_levels (sReportId,iSampleNumber) VALUES ($1,1)",
                                              kNews.sReportID.toStdString()));
    work.exec_params0("DELETE FROM kst_sessions WHERE sReportId=$1", kHostile.sReportID.toStdString());
    QCOMPARE(work.exec1("SELECT COUNT(*) FROM kst_loudness_levels")[0].as<int>(), 0);
}

// Samples stored together are stored whole or not at all: a sample the server refuses
// in the middle of a batch leaves none of it, nor a record of it for the seal, and the
// same batch without it goes in numbered in order, sealed from its records.
void TestPostgresSessionStore::batchOfSamplesIsOneTransaction()
{
    PostgresSessionStore store;
    QVERIFY2(store.Open(m_cluster.createDatabase(QStringLiteral("batch"))), qPrintable(store.lastError()));
    QVERIFY(store.InsertSession(kNews));
    QList<TSampleRow> samples;
    // Three samples, 10:00:00:00 to 10:00:02:00, with Hi levels -20, -21 and -22.
    for (int i = 0; i < 3; ++i) {
        TSampleRow sample;
        sample.sReportID = kNews.sReportID;
        sample.sReportVersion = QStringLiteral("1");
        sample.sTimeCode = QStringLiteral("10:00:0%1:00").arg(i);
        sample.fLoudnessHi = -20.0 - i;
        samples << sample;
    }
    QList<TSampleRow> refused = samples;
    // The middle sample names no session, so the server refuses it halfway through the batch.
    refused[1].sReportID = QStringLiteral("NOBODY");
    SampleRecords records;
    QVERIFY(!store.InsertSamples(refused, &records));
    QVERIFY(store.lastErrorRefusesForGood());
    // No records and last number 0: nothing of the batch survived, not even the first sample
    // before the refused one.
    QCOMPARE(records.size(), 0);
    QCOMPARE(store.LastSampleNumber(kNews.sReportID), 0);

    // The same records object is reused; after the good batch it holds exactly three.
    QVERIFY2(store.InsertSamples(samples, &records), qPrintable(store.lastError()));
    QCOMPARE(records.size(), 3);
    TSessionSamples stored;
    QVERIFY(store.RetreiveSessionSamples(kNews.sReportID, {}, stored));
    QCOMPARE(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(stored.timeCode(i).toString(), samples.at(i).sTimeCode);
        // Numbers start at 1, so the refused batch used none of them.
        QCOMPARE(stored.at(i).iNumber, quint32(i + 1));
    }
    TSessionInfo ended = kNews;
    ended.sTimeCodeStart = samples.first().sTimeCode;
    ended.sTimeCodeEnd = samples.last().sTimeCode;
    // EndSession gets the records to seal the session from, and the verdict read back must be
    // "intact".
    QVERIFY2(store.EndSession(ended, &records), qPrintable(store.lastError()));
    SealVerdict verdict;
    QVERIFY2(store.VerifySessionSeal(kNews.sReportID, verdict), qPrintable(store.lastError()));
    QCOMPARE(verdict.text(), QStringLiteral("intact"));
}

QTEST_GUILESS_MAIN(TestPostgresSessionStore)
#include "tst_postgressessionstore.moc"
