// Sealing a 24-hour session (86,400 samples) from its rows read back, as "Seal later" and
// vexo-verify --seal do: on a PostgreSQL server of its own (tests/postgres-cluster)
// against the same rows in a database file, in one run. The server's figure is split
// into reading the rows and encoding their values as the file's quote() renders them
// (ServerValueEncoding), the part the server adds to the file's work.
//
//   build/bench/bench_server_seal

#include "PostgresCluster.h"
#include "ServerDayOfSamples.h"

#include "postgres/PostgresSessionStore.h"
#include "seal/ServerValueEncoding.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pqxx/pqxx>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The read round checks its row count against this, so it has to match the number of rows
// insertDayOfSamples writes for the report.
constexpr int kSamples = 86400;
constexpr int kRounds = 5;
const QString kReportId = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
// The column order is what the copy loop relies on: column 0 is read as a string, column 1 as an
// int and columns 2 to 5 as doubles. The encoding round joins all six columns.
constexpr const char *kSampleColumns =
    "SELECT sTimeCode,iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt FROM kst_loudness_levels "
    "WHERE sReportId=$1 ORDER BY iSampleNumber";

// The fastest of a few rounds, in milliseconds; `prepare` runs before each, untimed.
double bestOf(const std::function<void()> &prepare, const std::function<bool()> &round)
{
    // Starting this high means the first round always sets it.
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        // Runs outside the timer, so undoing the last round's seal is not counted.
        prepare();
        QElapsedTimer timer;
        timer.start();
        // One failed round ends the loop with -1, and main checks for that.
        if (!round())
            return -1.0;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Both stores get this same session with a full day of time codes, once when it is inserted and
// once when it is updated.
TSessionInfo dayLong()
{
    TSessionInfo session;
    session.sReportID = kReportId;
    session.sReportVersion = QStringLiteral("1");
    session.sShowTitle = QStringLiteral("A day of samples");
    session.sTimeCodeStart = QStringLiteral("00:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("23:59:59:00");
    return session;
}

} // namespace

int main(int argc, char *argv[])
{
    // The seals are signed with a station key of the benchmark's own.
    QTemporaryDir folder;
    // This has to be set before QCoreApplication is made. The key then lives under the temporary
    // folder, which is removed when main returns.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    QCoreApplication app(argc, argv);
    const PostgresCluster cluster;
    if (!cluster.failure().isEmpty()) {
        std::fprintf(stderr, "No server: %s\n", qPrintable(cluster.failure()));
        return 1;
    }
    const QString sConnInfo = cluster.createDatabase(QStringLiteral("bench"));
    PostgresSessionStore server;
    if (!server.Open(sConnInfo) || !server.InsertSession(dayLong())) {
        std::fprintf(stderr, "The store did not open: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    insertDayOfSamples(sConnInfo, kReportId, kSamples);
    pqxx::connection connection(sConnInfo.toStdString());
    // Runs only after the samples are in, so the session is updated with its rows already in
    // place.
    if (!server.UpdateSession(dayLong())) {
        std::fprintf(stderr, "The session did not end: %s\n", qPrintable(server.lastError()));
        return 1;
    }

    // The same rows in a file.
    const QString sFile = folder.filePath(QStringLiteral("day.DB3"));
    TdbSQLite file;
    // Anything but Created, for example a file already at that path, stops the run.
    if (file.CreateSQLiteDB(sFile) != TCreateDBResult::Created || !file.OpenSQLiteDB(sFile)
        || !file.InsertSession(dayLong()) || !file.UpdateSession(dayLong())) {
        std::fprintf(stderr, "The file was not made: %s\n", qPrintable(file.lastError()));
        return 1;
    }
    // Closed so that the SQLiteCpp connection below can write the rows. Each timed file round
    // opens the file again.
    file.close();
    pqxx::result rows;
    {
        // The rows are read once and kept in `rows`, which can still be used after this
        // transaction ends. The copy below and the encoding round both use them.
        pqxx::read_transaction work(connection);
        rows = work.exec_params(kSampleColumns, kReportId.toStdString());
    }
    {
        SQLite::Database database(sFile.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(database);
        // Prepared once and then bound and reset for each row, all in one transaction. Result
        // column c goes to parameter c+2; for example, column 2 (fInstantaneousPeak) goes to
        // parameter 4.
        SQLite::Statement insert(database,
                                 "INSERT INTO kst_loudness_levels (sReportId,iVersion,sTimeCode,"
                                 "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
                                 "VALUES (?,1,?,?,?,?,?,?)");
        for (const pqxx::row &row : rows) {
            insert.bind(1, kReportId.toStdString());
            insert.bind(2, row[0].as<std::string>());
            insert.bind(3, row[1].as<int>());
            for (int column = 2; column < 6; ++column)
                insert.bind(column + 2, row[column].as<double>());
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }

    // Deletes the report's seal and signature rows on the server, so each round seals from
    // nothing.
    const auto unsealServer = [&] {
        pqxx::work work(connection);
        work.exec_params("DELETE FROM kst_session_seals WHERE sReportId=$1", kReportId.toStdString());
        work.exec_params("DELETE FROM kst_seal_signatures WHERE sReportId=$1", kReportId.toStdString());
        work.commit();
    };
    // The store's own handle is closed first, and only then is the file opened directly.
    const auto unsealFile = [&] {
        file.close();
        SQLite::Database database(sFile.toStdString(), SQLite::OPEN_READWRITE);
        // The file makes its seal tables with its first seal.
        if (database.tableExists("kst_session_seals"))
            database.exec("DELETE FROM kst_session_seals; DELETE FROM kst_seal_signatures;");
    };
    // Each round opens the file store again, because unsealFile closed it.
    const double fileMs = bestOf(unsealFile,
                                 [&] { return file.OpenSQLiteDB(sFile) && file.SealSessionLater(kReportId); });
    const double serverMs = bestOf(unsealServer, [&] { return server.SealSessionLater(kReportId); });
    // There is nothing to undo here. Each round reads the rows again, replaces `rows` and checks
    // the count.
    const double readMs = bestOf([] {},
                                 [&] {
                                     pqxx::read_transaction work(connection);
                                     rows = work.exec_params(kSampleColumns, kReportId.toStdString());
                                     return rows.size() == kSamples;
                                 });
    ServerValueEncoding encoding;
    std::size_t iBytes = 0;
    // iBytes is reset before each round. Each round encodes every column of every row that the
    // last read round left.
    const double encodeMs = bestOf([&] { iBytes = 0; },
                                   [&] {
                                       for (const pqxx::row &row : rows)
                                           iBytes += encoding.joined(row, 0, row.size()).size();
                                       return iBytes > 0;
                                   });
    // If any of these rounds failed, both stores' last errors are printed.
    if (fileMs < 0 || serverMs < 0 || readMs < 0) {
        std::fprintf(stderr, "A round failed: %s %s\n", qPrintable(file.lastError()), qPrintable(server.lastError()));
        return 1;
    }

    std::printf("Sealing a 24-hour session later, %d samples (best of %d rounds, wall clock):\n", kSamples, kRounds);
    std::printf("  in a database file:                    %8.1f ms\n", fileMs);
    std::printf("  on the server:                         %8.1f ms\n", serverMs);
    std::printf("  ratio server / file:                   %8.2f\n", serverMs / fileMs);
    std::printf("  of it, reading the rows from the server: %6.1f ms\n", readMs);
    // Milliseconds become nanoseconds per sample: 43.2 ms × 1e6 / 86,400 = 500 ns.
    std::printf("  of it, encoding their values:          %8.1f ms (%.0f ns a sample)\n", encodeMs,
                encodeMs * 1e6 / kSamples);
    return 0;
}
