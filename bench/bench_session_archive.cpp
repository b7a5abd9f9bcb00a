// A station's archive of 200,000 sessions on a PostgreSQL server of its own
// (tests/postgres-cluster): the session list shown (its first page and the count), and
// filtered by a title text (common and rare) and by a range of dates, as the browser
// reads it (TSessionListModel::Refresh); and the next page as the list is scrolled.
// Each must take at most 0.5 s; "whole list read at once" is how the list was read
// before it was read in pages. With --plans it prints the server's plan of every
// statement of the filtered readings as they ran (auto_explain, as EXPLAIN ANALYZE).
//
//   build/bench/bench_session_archive [--plans] [Google Benchmark options]

#include "PostgresCluster.h"

#include "browse/SessionListModel.h"
#include "postgres/PostgresSessionStore.h"
#include "store/SessionRow.h"
#include "store/SessionSearch.h"
#include "text/JulianDate.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>
#include <pqxx/pqxx>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSessions = 200000;

// Once per run: titles, operators and notes of a few kinds, a numbered show in every
// title, the time stamps spread over three years, oldest first.
void fill(const QString &sConnInfo)
{
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::work work(connection);
    // No window listens while the archive is filled.
    work.exec0("SET LOCAL session_replication_role = replica");
    work.exec_params0(
        "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sInstrument,sTitle,sNo,sOperator,sFormat,sNotes,"
        "sTimeCodeStart,sTimeCodeEnd) SELECT md5(i::text),1,$2::double precision-($1-i)*(3*365.0/$1),"
        "'Meter|5|1234|2|1.7|3|',"
        "(ARRAY['Evening News','Morning Show','Match of the Day','Late Concert','Weather','Documentary'])[1+i%6]"
        "||' '||i,'EN-'||(i%5000),(ARRAY['Søren Ærø','Anna Berg','Jens Holm','Mette Lund'])[1+i%4],"
        "(ARRAY['Stereo','5.1'])[1+i%2],'Studio '||(i%12)||', recorded for broadcast','10:00:00:00','11:00:00:00' "
        "FROM generate_series(1,$1) AS i",
        kSessions, JulianDate::now());
    work.commit();
    pqxx::nontransaction maintenance(connection);
    maintenance.exec0("VACUUM ANALYZE kst_sessions");
}

void refreshing(benchmark::State &state, PostgresSessionStore *store, const TSqlFilter &filter)
{
    TSessionListModel model;
    for (auto _ : state) {
        model.Refresh(*store, filter);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
    state.counters["selected"] = model.sessionCount();
    if (!store->lastError().isEmpty())
        state.SkipWithError(qPrintable(store->lastError()));
}

void wholeList(benchmark::State &state, PostgresSessionStore *store)
{
    TSessionListModel model;
    for (auto _ : state) {
        TdbResultSet result;
        store->RetreiveSessionList(result, {});
        QList<TSessionInfo> sessions;
        for (result.first(); !result.atEnd(); result.next())
            sessions.append(SessionRow::Read(result));
        model.setSessions(std::move(sessions));
    }
    state.counters["rows"] = model.rowCount();
}

void scrolling(benchmark::State &state, PostgresSessionStore *store)
{
    TSessionListModel model;
    model.Refresh(*store, {});
    for (auto _ : state) {
        if (!model.canFetchMore({})) {
            state.PauseTiming();
            model.Refresh(*store, {});
            state.ResumeTiming();
        }
        model.fetchMore({});
    }
    state.counters["rows"] = model.rowCount();
}

TSqlFilter titleFilter(const char *sText)
{
    TSessionSearch search;
    search.sTitle = QString::fromUtf8(sText);
    return SessionSearch::Filter(search);
}

TSqlFilter monthFilter()
{
    TSessionSearch search;
    search.bDateStart = true;
    search.dStart = QDate::currentDate().addMonths(-14);
    search.bDateEnd = true;
    search.dEnd = QDate::currentDate().addMonths(-13);
    return SessionSearch::Filter(search);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool bPlans = false;
    for (int i = 1; i < argc; ++i)
        bPlans = bPlans || std::strcmp(argv[i], "--plans") == 0;
    const PostgresCluster cluster;
    if (!cluster.failure().isEmpty()) {
        std::fprintf(stderr, "No server: %s\n", qPrintable(cluster.failure()));
        return 1;
    }
    const QString sConnInfo = cluster.createDatabase(QStringLiteral("archive"));
    PostgresSessionStore store;
    if (!store.Open(sConnInfo)) {
        std::fprintf(stderr, "The store did not open: %s\n", qPrintable(store.lastError()));
        return 1;
    }
    fill(sConnInfo);

    if (bPlans) {
        // The server writes each statement's plan, as it ran, into its log.
        pqxx::connection connection(sConnInfo.toStdString());
        pqxx::nontransaction work(connection);
        QFile log(QString::fromStdString(work.exec1("SHOW data_directory")[0].as<std::string>())
                  + QStringLiteral("/../server.log"));
        if (!log.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "No server log: %s\n", qPrintable(log.errorString()));
            return 1;
        }
        log.seek(log.size());
        PostgresSessionStore explained;
        if (!explained.Open(sConnInfo
                            + QStringLiteral(" options='-c session_preload_libraries=auto_explain -c "
                                             "auto_explain.log_min_duration=0 -c auto_explain.log_analyze=on -c "
                                             "auto_explain.log_buffers=on'"))) {
            std::fprintf(stderr, "%s\n", qPrintable(explained.lastError()));
            return 1;
        }
        TSessionListModel model;
        for (const TSqlFilter &filter : {titleFilter("news 1234"), titleFilter("News"), monthFilter()})
            model.Refresh(explained, filter);
        std::fputs(log.readAll().constData(), stdout);
        return 0;
    }

    for (benchmark::internal::Benchmark *registered :
         {benchmark::RegisterBenchmark("session list shown", refreshing, &store, TSqlFilter{}),
          benchmark::RegisterBenchmark("filtered by a common title text", refreshing, &store, titleFilter("News")),
          benchmark::RegisterBenchmark("filtered by a rare title text", refreshing, &store, titleFilter("news 1234")),
          benchmark::RegisterBenchmark("filtered by a month of dates", refreshing, &store, monthFilter()),
          benchmark::RegisterBenchmark("next page when scrolled", scrolling, &store),
          benchmark::RegisterBenchmark("whole list read at once", wholeList, &store)})
        registered->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
