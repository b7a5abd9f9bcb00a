// The session list read from a server a page at a time: the same rows in the same order
// as the list read whole, filtered the same, counted whole, still as far down after it
// is read again; and the sessions being logged by other loggers marked, and drawn in
// the light green of the session being logged here.

#include "PostgresCluster.h"

#include "browse/SessionListModel.h"
#include "postgres/PostgresSessionStore.h"
#include "settings/ColorText.h"
#include "store/SessionRow.h"
#include "store/SessionSearch.h"
#include "text/JulianDate.h"
#include "ui/pages/SessionListDelegate.h"

#include <QTableView>
#include <QTest>

#include <pqxx/pqxx>

namespace {

// Far more than one page, so the paging tests must read several pages.
constexpr int kSessions = 1234;

// Reads only the rows the model has fetched so far, since rowCount grows with each page.
QStringList reportIds(const TSessionListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.cellText(row, TSessionListModel::ReportIdColumn);
    return ids;
}

// The unpaged list straight from the store, in the order that the pages must reproduce.
QStringList listedWhole(SessionStore &store, const TSqlFilter &filter)
{
    TdbResultSet result;
    store.RetreiveSessionList(result, filter);
    QStringList ids;
    for (result.first(); !result.atEnd(); result.next())
        ids << SessionRow::Read(result).sReportID;
    return ids;
}

// An empty index is the list's top level. The loop ends once the model reports nothing more to
// fetch.
void fetchAll(TSessionListModel &model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
}

} // namespace

// Lets TSqlFilter be a column of test data, as addColumn and QFETCH require.
Q_DECLARE_METATYPE(TSqlFilter)

class TestSessionListPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pagesHoldTheWholeListInOrder_data();
    void pagesHoldTheWholeListInOrder();
    void readingAgainKeepsWhatWasRead();
    void sessionsBeingLoggedElsewhereAreMarked_data();
    void sessionsBeingLoggedElsewhereAreMarked();

private:
    PostgresCluster m_cluster;
    QString m_sArchive;
    // Opened on the archive database once and shared by the paging tests, which only read it.
    PostgresSessionStore m_store;
};

void TestSessionListPages::initTestCase()
{
    QVERIFY2(m_cluster.failure().isEmpty(), qPrintable(m_cluster.failure()));
    m_sArchive = m_cluster.createDatabase(QStringLiteral("archive"));
    QVERIFY2(m_store.Open(m_sArchive), qPrintable(m_store.lastError()));
    // Stored in an order that is neither the report ids' nor the time stamps', over a
    // week, every other one a news session.
    pqxx::connection connection(m_sArchive.toStdString());
    pqxx::work work(connection);
    // Row i gets the id S- plus (i*7919)%1234 padded to five digits. Since 7919 and 1234 share no
    // factor, the 1234 ids are all different: i=1 gives S-00515, i=1234 gives S-00000. The time
    // stamp is now less i%7 days and (i*31)%97 minutes, and even i gets an Evening News title.
    work.exec_params0(
        "INSERT INTO kst_sessions (sReportId,dtDateTime,sTitle,sTimeCodeEnd) SELECT "
        "'S-'||lpad(((i*7919)%$1)::text,5,'0'),$2::double precision-(i%7)-((i*31)%97)/1440.0,"
        "CASE WHEN i%2=0 THEN 'Evening News '||i ELSE 'Show '||i END,'10:00:00:00' "
        "FROM generate_series(1,$1) AS i",
        kSessions, JulianDate::now());
    work.commit();
}

void TestSessionListPages::pagesHoldTheWholeListInOrder_data()
{
    QTest::addColumn<TSqlFilter>("filter");
    QTest::addColumn<int>("selected");
    TSessionSearch news;
    news.sTitle = QStringLiteral("evening NEWS");
    TSessionSearch lastDays;
    lastDays.bDateStart = true;
    lastDays.dStart = QDate::currentDate().addDays(-3);
    QTest::newRow("all") << TSqlFilter{} << kSessions;
    // The filter's case differs from the stored titles, yet it must match exactly the 617
    // even-numbered sessions.
    QTest::newRow("title") << SessionSearch::Filter(news) << kSessions / 2;
    // How many sessions fall in the last days depends on today's date, so -1 skips the count
    // check.
    QTest::newRow("date") << SessionSearch::Filter(lastDays) << -1;
}

void TestSessionListPages::pagesHoldTheWholeListInOrder()
{
    QFETCH(TSqlFilter, filter);
    QFETCH(int, selected);
    const QStringList whole = listedWhole(m_store, filter);
    if (selected >= 0)
        QCOMPARE(whole.size(), selected);
    // The check needs more rows than one page, or the paging would never be used.
    QVERIFY(whole.size() > TSessionListModel::kPageRows);

    TSessionListModel model;
    QVERIFY(model.Refresh(m_store, filter));
    // Refresh loads only the first page, while sessionCount already gives the whole filtered
    // count.
    QCOMPARE(model.rowCount(), TSessionListModel::kPageRows);
    QCOMPARE(model.sessionCount(), whole.size());
    QVERIFY(model.canFetchMore({}));
    fetchAll(model);
    QVERIFY(!model.canFetchMore({}));
    // The pages joined in order must equal the whole list, with nothing lost or repeated at their
    // edges.
    QCOMPARE(reportIds(model), whole);
    QCOMPARE(model.sessionCount(), whole.size());
}

void TestSessionListPages::readingAgainKeepsWhatWasRead()
{
    TSessionListModel model;
    QVERIFY(model.Refresh(m_store, {}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 2 * TSessionListModel::kPageRows);
    // The last row of the second page, i.e. the furthest row read so far.
    const QString sShown = model.cellText(2 * TSessionListModel::kPageRows - 1, TSessionListModel::ReportIdColumn);
    QVERIFY(model.Refresh(m_store, {}));
    // After Refresh, that row still has the same position, so the model reads back at least as far
    // as before.
    QCOMPARE(model.rowOf(sShown), 2 * TSessionListModel::kPageRows - 1);
}

void TestSessionListPages::sessionsBeingLoggedElsewhereAreMarked_data()
{
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("headerAgeS");
    QTest::addColumn<int>("sampleAgeS");
    QTest::addColumn<bool>("beingLogged");
    // clang-format off
    QTest::newRow("a sample moments ago")       << false << 600 << 2   << true;
    // A sampleAgeS of -1 means no sample is written. A header 3 seconds old is enough to be
    // marked, but 600 seconds is not (next rows).
    QTest::newRow("just started, no sample")    << false << 3   << -1  << true;
    QTest::newRow("last sample a minute ago")   << false << 600 << 60  << false;
    QTest::newRow("never a sample, long ago")   << false << 600 << -1  << false;
    // A session with an end timecode is never marked, however recent its times are.
    QTest::newRow("ended moments ago")          << true  << 2   << 3   << false;
    // clang-format on
}

void TestSessionListPages::sessionsBeingLoggedElsewhereAreMarked()
{
    QFETCH(bool, ended);
    QFETCH(int, headerAgeS);
    QFETCH(int, sampleAgeS);
    QFETCH(bool, beingLogged);
    PostgresSessionStore store;
    QVERIFY(store.Open(m_cluster.createDatabase(QStringLiteral("live"))));
    {
        // Written as another logger writes: two sessions, the one to judge between an
        // ended one and a third that is logged now.
        TSessionInfo info;
        info.sReportVersion = QStringLiteral("1");
        for (const char *id : {"before", "judged", "after"}) {
            info.sReportID = QLatin1String(id);
            QVERIFY(store.InsertSession(info));
        }
        // The "after" session gets a sample with a current time and is never aged, so it is marked
        // in every row.
        QVERIFY(store.InsertSessionData(QStringLiteral("after"), QStringLiteral("1"), QStringLiteral("10:00:00:00"), 0,
                                        0, -20, -30, -3, -23, 100, 1));
        info.sReportID = QStringLiteral("before");
        info.sTimeCodeEnd = QStringLiteral("10:00:00:00");
        // Ending "before" sets its end timecode, so row 0 is never marked.
        QVERIFY(store.EndSession(info));
        info.sReportID = QStringLiteral("judged");
        // An empty end timecode keeps "judged" open unless the data row says it ended.
        info.sTimeCodeEnd = ended ? QStringLiteral("10:00:00:00") : QString();
        QVERIFY(store.UpdateSession(info));
        if (sampleAgeS >= 0)
            QVERIFY(store.InsertSessionData(info.sReportID, QStringLiteral("1"), QStringLiteral("10:00:00:00"), 0, 0,
                                            -20, -30, -3, -23, 100, 1));
    }
    // Then aged: the time stamps are the loggers' clocks.
    pqxx::connection connection(m_cluster.connInfoWith(QStringLiteral("dbname"), QStringLiteral("live")).toStdString());
    pqxx::work work(connection);
    const double dtNow = JulianDate::now();
    // Julian dates count days, so ages in seconds are divided by 86400. For example, 600 s becomes
    // about 0.00694 days.
    work.exec_params0("UPDATE kst_sessions SET dtDateTime=$1 WHERE sReportId='judged'", dtNow - headerAgeS / 86400.0);
    // When no sample was written this updates nothing, so the -1 age never reaches a row.
    work.exec_params0("UPDATE kst_loudness_levels SET dtDateTime=$1 WHERE sReportId='judged'",
                      dtNow - sampleAgeS / 86400.0);
    work.commit();

    TSessionListModel model;
    QVERIFY(model.Refresh(store, {}));
    // The rows are expected in this order, so rows 0, 1 and 2 are "before", "judged" and "after".
    QCOMPARE(reportIds(model), (QStringList{"before", "judged", "after"}));
    const auto marked = [&model](int row) {
        return model.index(row, TSessionListModel::BeingLoggedColumn).data().toBool();
    };
    QCOMPARE(marked(0), false);
    QCOMPARE(marked(1), beingLogged);
    QCOMPARE(marked(2), true);

    // Nothing is logged here: the tint comes from the server's rows alone.
    QTableView view;
    view.setModel(&model);
    // The delegate is given a function that returns no report id, so no row counts as logged here.
    view.setItemDelegate(new TSessionListDelegate([] { return QString(); }, &view));
    view.resize(300, 200);
    const QImage image = view.viewport()->grab().toImage();
    const auto fill = [&](int row) {
        // Samples a pixel 4,4 inside the cell's top-left corner, off the grid lines, where the
        // fill shows.
        return image.pixelColor(view.visualRect(model.index(row, 0)).topLeft() + QPoint(4, 4));
    };
    // The expected green is taken from SessionListCellLook itself, so the test follows whatever
    // fill those arguments give.
    const QColor lime = ColorText::toQColor(SessionListCellLook(false, true).clFill);
    QCOMPARE(fill(0), QColor(Qt::white));
    QCOMPARE(fill(1), beingLogged ? lime : QColor(Qt::white));
    QCOMPARE(fill(2), lime);
}

// A full application object, because the test draws a table view and grabs its pixels.
QTEST_MAIN(TestSessionListPages)
#include "tst_sessionlistpages.moc"
