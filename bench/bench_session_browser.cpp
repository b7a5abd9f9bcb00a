// The session browser in numbers, on a day of samples and a year of sessions made
// here: loading a 24-hour session (86,400 samples) into the session model, its
// statistics and a first painted data grid, against a plain SQLite loop that selects
// and steps through the same rows; the window's resident memory as a user has it (the
// day double-clicked once, then its chart, then ten chart tabs of it; with
// VEXO_BENCH_MEMORY_ONLY set only these figures are made); the paint time of
// one screenful while scrolling the data grid; what judging that session against its
// loudness profile adds to loading it; checking that session against its seal, which
// runs in the background once its samples are shown; listing and filtering 20,000
// sessions.
//
//   build/bench/bench_session_browser     (needs a display; offscreen is fine)

#include "access/CurrentStore.h"
#include "access/SessionLoader.h"
#include "browse/SessionListModel.h"
#include "store/SessionSealStore.h"
#include "store/SessionSearch.h"
#include "text/JulianDate.h"

#include "store/dbSQLite.h"
#include "store/dbSqlFilter.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/ChartTabs.h"
#include "ui/charts/SessionChart.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/SealCheck.h"
#include "ui/pages/SessionBrowser.h"
#include "verdict/LoudnessProfiles.h"
#include "verdict/SessionVerdict.h"
#include "verdict/VerdictBasis.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <time.h>

namespace {

constexpr int kSamples = 86400;
constexpr int kSessions = 20000;
constexpr int kRounds = 5;
const QString kDayReportId = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");

// A field of /proc/self/status in MB: VmRSS (resident now) or VmHWM (its peak).
double statusMegabytes(const QByteArray &field = QByteArrayLiteral("VmRSS:"))
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0.0;
}

double residentMegabytes()
{
    return statusMegabytes();
}

// Lets the window settle: posted events, deferred deletes and whatever the browser's
// threads still do.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }
}

// The processor time of the whole process (all its threads), in milliseconds.
double processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Wall-clock and processor time; on a machine shared with other work the processor
// time is the steadier figure.
struct Timing
{
    double wallMs = 1e300;
    double cpuMs = 1e300;
};

// The fastest of a few rounds.
Timing bestOf(const std::function<void()> &round)
{
    Timing best;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        const double cpuStart = processorMs();
        timer.start();
        round();
        best.wallMs = std::min(best.wallMs, timer.nsecsElapsed() / 1e6);
        best.cpuMs = std::min(best.cpuMs, processorMs() - cpuStart);
    }
    return best;
}

void insertSession(SQLite::Database &db, const QString &reportId, const QString &title, double dtDateTime,
                   const QString &start, const QString &end)
{
    SQLite::Statement insert(db,
                             "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sInstrument,sTitle,sNo,"
                             "sOperator,sFormat,sNotes,sTimeCodeStart,sTimeCodeEnd,iLoudnessScaleMode) "
                             "VALUES (?,1,?,'Ember Series|25|123456|3|1.40|12',?,'No 7','Operator','HD',"
                             "'Notes',?,?,0)");
    insert.bind(1, reportId.toStdString());
    insert.bind(2, dtDateTime);
    insert.bind(3, title.toStdString());
    insert.bind(4, start.toStdString());
    insert.bind(5, end.toStdString());
    insert.exec();
}

QString timeCode(int second)
{
    const int s = second % 86400;
    return QStringLiteral("%1:%2:%3:00")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A day of samples from noon to noon, so the session crosses midnight.
void makeDayFile(const QString &fileName)
{
    TdbSQLite().CreateSQLiteDB(fileName);
    SQLite::Database db(fileName.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    insertSession(db, kDayReportId, QStringLiteral("A day of samples"), JulianDate::now(), timeCode(43200),
                  timeCode(43199));
    SQLite::Statement insert(db,
                             "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,"
                             "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
                             "VALUES (?,1,?,?,?,?,?,?,?)");
    const std::string reportId = kDayReportId.toStdString();
    for (int i = 0; i < kSamples; ++i) {
        insert.bind(1, reportId);
        insert.bind(2, 2460000.0 + i / 86400.0);
        insert.bind(3, timeCode(43200 + i).toStdString());
        insert.bind(4, i % 97 == 0 ? 2 : 0);
        insert.bind(5, -20.0 + 10.0 * std::sin(i / 37.0));
        insert.bind(6, -24.0 + 5.0 * std::sin(i / 50.0));
        insert.bind(7, -34.0 + 5.0 * std::sin(i / 60.0));
        insert.bind(8, -23.0 + std::sin(i / 3000.0));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
    SessionSealStore::seal(db, kDayReportId, false);
}

// A year of programmes: 20,000 sessions over 365 days, every tenth one a news bulletin.
void makeYearFile(const QString &fileName)
{
    TdbSQLite().CreateSQLiteDB(fileName);
    SQLite::Database db(fileName.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    const double firstDay = JulianDate::fromDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    for (int i = 0; i < kSessions; ++i) {
        const QString title = i % 10 == 0 ? QStringLiteral("Evening News %1").arg(i)
                                          : QStringLiteral("Programme %1").arg(i);
        insertSession(db, QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 10, QLatin1Char('0')), title,
                      firstDay + i * 365.0 / kSessions, timeCode(i), timeCode(i + 1800));
    }
    transaction.commit();
}

// Selects and steps through the rows the browser reads, reading every column.
int plainLoop(const QString &fileName)
{
    SQLite::Database db(fileName.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement select(db,
                             "SELECT sTimeCode,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt,"
                             "iPeakChannel FROM kst_loudness_levels WHERE (sReportId=?) ORDER BY nId;");
    select.bind(1, kDayReportId.toStdString());
    int rows = 0;
    double sum = 0.0;
    while (select.executeStep()) {
        sum += select.getColumn(0).getBytes() + select.getColumn(1).getDouble() + select.getColumn(2).getDouble()
               + select.getColumn(3).getDouble() + select.getColumn(4).getDouble() + select.getColumn(5).getInt();
        ++rows;
    }
    return sum == 0.0 ? -rows : rows;
}

void writeSettings(const QString &folder, const QString &database)
{
    QFile ini(folder + QStringLiteral("/VexoLogging.INI"));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[Window]\nLeft=0\nTop=0\nWidth=1600\nHeight=1000\nActivePage=1\n"
                             "[Configuration]\nLastDB=%1\n[DBTBL_Peak]\nMaxEnabled=1\nDefaultEnabled=1\n"
                             "[DBTBL_INT]\nMaxEnabled=1\nMaxLevel=-23\nMinEnabled=1\n")
                  .arg(database)
                  .toUtf8());
}

// The browser's statements run off the window's thread; their results are part of
// what is timed.
void waitForStatements(const TSessionBrowser &browser)
{
    while (browser.isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The station key that seals the day lives with the run, not in the user's settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString dayFile = dir.filePath(QStringLiteral("day.db3"));
    const QString yearFile = dir.filePath(QStringLiteral("year.db3"));
    makeDayFile(dayFile);
    makeYearFile(yearFile);
    writeSettings(dir.path(), dayFile);

    TfrmMain window(dir.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);
    TDatabasePage &page = window.databasePage();
    TSessionBrowser &browser = window.sessionBrowser();
    QTableView *grid = page.sgDBData;
    settle();
    // The peak from here on: making the files is no part of the window's.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    clearRefs.close();
    const double idleMB = residentMegabytes();

    // The window as a user has it: the day double-clicked once (its seal checked in the
    // background), then its chart, then ten chart tabs of it, each shown once more.
    browser.SelectSession(0);
    waitForStatements(browser);
    if (!browser.LoadDataToGrid({})) {
        std::fprintf(stderr, "The day of samples did not load.\n");
        return 1;
    }
    grid->viewport()->repaint();
    settle();
    const double loadedOnceMB = residentMegabytes();
    const double loadPeakMB = statusMegabytes(QByteArrayLiteral("VmHWM:"));
    page.btnChart->click();
    settle();
    const double chartMB = residentMegabytes();
    // A session's chart opens once; each further tab is a chart of the day under a
    // data filter of its own, one every sample passes, as a user compares views.
    for (int i = 1; i < 10; ++i) {
        TSqlFilter everySample;
        everySample.sCondition = QStringLiteral("(fInstantaneousPeak>?)");
        everySample.values = {-1000.0 - i};
        if (!browser.LoadDataToGrid(everySample)) {
            std::fprintf(stderr, "The day of samples did not load under a filter.\n");
            return 1;
        }
        settle();
        page.btnChart->click();
        settle();
    }
    const QList<TChartTab *> tabs = window.chartTabs().chartTabs();
    QTabWidget *pageControl = nullptr;
    for (QWidget *parent = tabs.isEmpty() ? nullptr : tabs.first()->parentWidget(); parent && !pageControl;
         parent = parent->parentWidget())
        pageControl = qobject_cast<QTabWidget *>(parent);
    for (TChartTab *tab : tabs) {
        if (pageControl)
            pageControl->setCurrentWidget(tab);
        tab->chart()->repaint();
        settle();
    }
    const double tenTabsMB = residentMegabytes();
    const double peakMB = statusMegabytes(QByteArrayLiteral("VmHWM:"));
    if (tabs.size() != 10) {
        std::fprintf(stderr, "The chart tabs were not made (%lld).\n", static_cast<long long>(tabs.size()));
        return 1;
    }
    qDeleteAll(tabs);
    if (pageControl)
        pageControl->setCurrentWidget(&page);
    settle();
    std::printf("The window (resident memory, idle %.1f MB; peak since idle %.1f MB):\n", idleMB, peakMB);
    std::printf("  a 24-hour session loaded:  %6.1f MB above idle (target <= 60; at its peak %.1f MB)\n",
                loadedOnceMB - idleMB, loadPeakMB - idleMB);
    std::printf("  and its chart:             %6.1f MB above the loaded session\n", chartMB - loadedOnceMB);
    std::printf("  and ten chart tabs of it:  %6.1f MB above the loaded session (target <= 150)\n",
                tenTabsMB - loadedOnceMB);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("VEXO_BENCH_MEMORY_ONLY"))
        return 0;

    int rows = 0;
    const Timing plainMs = bestOf([&] { rows = plainLoop(dayFile); });
    bool bLoaded = false;
    const Timing browserMs = bestOf([&] {
        browser.SelectSession(0);
        waitForStatements(browser);
        bLoaded = browser.LoadDataToGrid({});
        grid->viewport()->repaint();
    });
    // The seal check the last load asked for runs now, not in the figures below.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    if (!bLoaded || rows != kSamples || window.loadedSession().samples.size() != kSamples) {
        std::fprintf(stderr, "The day of samples did not load (%d rows).\n", rows);
        return 1;
    }
    QCoreApplication::processEvents();
    const double loadedMB = residentMegabytes();

    // Scroll from top to bottom a screenful at a time, painting each.
    QScrollBar *bar = grid->verticalScrollBar();
    const int step = std::max(1, bar->pageStep());
    double worstMs = 0.0;
    double totalMs = 0.0;
    double totalCpuMs = 0.0;
    int pages = 0;
    for (int value = 0; value <= bar->maximum(); value += step) {
        bar->setValue(value);
        QElapsedTimer timer;
        const double cpuStart = processorMs();
        timer.start();
        grid->viewport()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        totalCpuMs += processorMs() - cpuStart;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        ++pages;
    }

    // Loading alone, and judging what was loaded (the gaps found and the verdict
    // reached), in the same run; judging alone is timed apart, as its few milliseconds
    // would drown in the spread of loading's best rounds on a busy machine.
    TSessionLoad load;
    const Timing loadMs = bestOf([&] { load = SessionLoader::Load(dayFile, kDayReportId, {}); });
    SessionVerdict verdict;
    const Timing judgeMs = bestOf([&] {
        const VerdictBasis basis = VerdictBasis::Read(load, {}, StoreLocation::file(dayFile), kDayReportId);
        verdict = SessionVerdict::Judge(window.loadedSession().rSessionInfo.rLoudnessSetup, basis.statistics,
                                        basis.gaps,
                                        *LoudnessProfiles::find(QLatin1String(LoudnessProfiles::kDefaultId)));
    });

    // The seal check the browser starts once the samples are shown, from its start to
    // its result back on the window's thread.
    SealCheck check;
    SealCheck::Outcome sealed;
    const Timing checkMs = bestOf([&] {
        QEventLoop loop;
        QObject::connect(&check, &SealCheck::checked, &loop, [&](const QString &, const SealCheck::Outcome &outcome) {
            sealed = outcome;
            loop.quit();
        });
        check.start(StoreLocation::file(dayFile), kDayReportId);
        loop.exec();
    });
    if (!sealed || sealed->state != SealVerdict::State::Intact) {
        std::fprintf(stderr, "The day's seal did not check as intact.\n");
        return 1;
    }

    window.currentStore().openFile(yearFile);
    const Timing listMs = bestOf([&] {
        browser.DatabaseChanged();
        waitForStatements(browser);
        page.sgSessions->viewport()->repaint();
    });
    const int listed = page.sessionList->rowCount();
    TSessionSearch search;
    search.sTitle = QStringLiteral("news");
    search.bDateStart = true;
    search.dStart = QDate(2024, 3, 1);
    search.bDateEnd = true;
    search.dEnd = QDate(2024, 9, 1);
    const Timing filterMs = bestOf([&] {
        browser.RefreshSessions(SessionSearch::Filter(search));
        waitForStatements(browser);
        page.sgSessions->viewport()->repaint();
    });
    const int filtered = page.sessionList->rowCount();

    std::printf("24-hour session, %d samples (best of %d rounds; wall clock / processor time):\n", kSamples, kRounds);
    std::printf("  plain SQLite select and step:                 %8.1f / %8.1f ms\n", plainMs.wallMs, plainMs.cpuMs);
    std::printf("  model + statistics + first painted data grid: %8.1f / %8.1f ms\n", browserMs.wallMs,
                browserMs.cpuMs);
    std::printf("  ratio:                                        %8.2f / %8.2f (target <= 2)\n",
                browserMs.wallMs / plainMs.wallMs, browserMs.cpuMs / plainMs.cpuMs);
    std::printf("  resident memory after %d loads of it, ten chart tabs made and closed: %.1f MB above idle\n",
                kRounds + 1, loadedMB - idleMB);
    std::printf(
        "  scrolling %d screenfuls of %d rows: paint mean %.2f ms (processor %.2f ms), worst %.2f ms "
        "(target well under 16)\n",
        pages, step, totalMs / pages, totalCpuMs / pages, worstMs);
    std::printf("  loading alone:                                %8.1f / %8.1f ms\n", loadMs.wallMs, loadMs.cpuMs);
    std::printf("  judging it (gaps and verdict, %s):      %8.2f / %8.2f ms\n",
                qPrintable(SessionVerdict::resultName(verdict.result)), judgeMs.wallMs, judgeMs.cpuMs);
    std::printf("  judging adds to loading:                      %8.1f / %8.1f %% (target <= 5)\n",
                100.0 * judgeMs.wallMs / loadMs.wallMs, 100.0 * judgeMs.cpuMs / loadMs.cpuMs);
    std::printf("  seal check in the background (%s):       %8.1f / %8.1f ms\n", qPrintable(sealed->text()),
                checkMs.wallMs, checkMs.cpuMs);
    std::printf("%d sessions (best of %d rounds; wall clock / processor time):\n", kSessions, kRounds);
    std::printf("  list all and paint:       %8.1f / %8.1f ms, %d listed (target < 500)\n", listMs.wallMs, listMs.cpuMs,
                listed);
    std::printf("  filter by text and dates: %8.1f / %8.1f ms, %d listed (target < 500)\n", filterMs.wallMs,
                filterMs.cpuMs, filtered);
    return 0;
}
