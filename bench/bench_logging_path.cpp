// The road of a sample in numbers: parsing the instrument's text, coding the sample
// datagram, and storing the row. One second of timecode must never cost more than a
// small part of a second on any of them.

#include "capture/Datagram.h"
#include "instrument/LoudnessDataParser.h"
#include "seal/SampleRecords.h"
#include "seal/SessionChain.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString sampleText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int second = i % 60;
        text += QStringLiteral("L;10:%1:%2:00;%3;-3.1;-21.0;-24.5;-23.0;\r\n")
                    .arg((i / 60) % 60, 2, 10, QLatin1Char('0'))
                    .arg(second, 2, 10, QLatin1Char('0'))
                    .arg(i % 3);
    }
    return text;
}

void parseSampleLines(benchmark::State &state)
{
    const QString text = sampleText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLoudnessData(text, 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parseSampleLines)->Arg(1)->Arg(100)->Arg(3600);

void sampleDatagramRoundTrip(benchmark::State &state)
{
    TLoudnessData values;
    values.sTimeCode = QStringLiteral("10:00:00:00");
    values.nLoudnessHi = -21.0;
    values.nLoudnessLow = -24.5;
    values.nInstantaneousPeak = -3.1;
    values.nLoudnessIntegrating = -23.0;
    for (auto _ : state) {
        const QByteArray bytes = Datagram::encode(Datagram::Sample, 0, Datagram::samplePayload(values));
        TLoudnessData read;
        Datagram::readSamplePayload(Datagram::decode(bytes)->payload, read);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(sampleDatagramRoundTrip);

// Each insert is its own transaction and waits for the disk: this is the figure that
// bounds how many samples a second the program can keep.
void storeSamples(benchmark::State &state)
{
    QTemporaryDir folder;
    TdbSQLite database;
    const QString file = folder.filePath(QStringLiteral("bench.db3"));
    database.CreateSQLiteDB(file);
    database.OpenSQLiteDB(file);
    int second = 0;
    for (auto _ : state) {
        const QString timeCode = QStringLiteral("10:%1:%2:00")
                                     .arg((second / 60) % 60, 2, 10, QLatin1Char('0'))
                                     .arg(second % 60, 2, 10, QLatin1Char('0'));
        ++second;
        if (!database.InsertSessionData(QStringLiteral("BENCH"), QStringLiteral("1"), timeCode, -1.0, -70.0, -21.0,
                                        -24.5, -3.1, -23.0, 2, 1))
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(storeSamples)->Unit(benchmark::kMillisecond);

// The end of a 24-hour session: its header's last update and its seal over 86,400
// samples, in one transaction, with the file warm as the writer leaves it. The writer
// seals the records it kept of the samples it stored (range 1); a session it did not
// begin itself is sealed from its rows read back (range 0).
void endDaySession(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.db3"));
    TdbSQLite database;
    database.CreateSQLiteDB(file);
    TSessionInfo session;
    session.sReportID = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000DA1DA");
    session.sReportVersion = QStringLiteral("1");
    session.sShowTitle = QStringLiteral("A day");
    session.sTimeCodeStart = QStringLiteral("00:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("23:59:59:00");
    database.OpenSQLiteDB(file);
    database.InsertSession(session);
    {
        SQLite::Database bulk(file.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(bulk);
        SQLite::Statement insert(bulk,
                                 "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,"
                                 "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
                                 "VALUES (?,1,2460000.5,?,?,?,?,?,?)");
        for (int second = 0; second < 86400; ++second) {
            insert.reset();
            insert.bind(1, session.sReportID.toStdString());
            insert.bind(2, QStringLiteral("%1:%2:%3:00")
                               .arg(second / 3600, 2, 10, QLatin1Char('0'))
                               .arg((second / 60) % 60, 2, 10, QLatin1Char('0'))
                               .arg(second % 60, 2, 10, QLatin1Char('0'))
                               .toStdString());
            insert.bind(3, second % 3);
            insert.bind(4, -3.1 - (second % 7) * 0.1);
            insert.bind(5, -21.0 + (second % 11) * 0.1);
            insert.bind(6, -24.5 - (second % 5) * 0.1);
            insert.bind(7, -23.0);
            insert.exec();
        }
        transaction.commit();
    }
    SampleRecords records;
    {
        SQLite::Database stored(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement read(stored, std::string("SELECT ") + SessionChain::kSampleRecord
                                           + " FROM kst_loudness_levels ORDER BY nId;");
        while (read.executeStep())
            records.append(read.getColumn(0).getString());
    }
    const bool bKeptRecords = state.range(0) != 0;
    // A sealed session's end is not sealed again, so each round starts unsealed.
    SQLite::Database unseal(file.toStdString(), SQLite::OPEN_READWRITE);
    for (auto _ : state) {
        if (!database.EndSession(session, bKeptRecords ? &records : nullptr))
            state.SkipWithError("ending the session failed");
        state.PauseTiming();
        unseal.exec("DELETE FROM kst_session_seals;");
        state.ResumeTiming();
    }
}
BENCHMARK(endDaySession)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
