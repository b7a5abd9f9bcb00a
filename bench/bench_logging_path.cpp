// The road of a sample in numbers: parsing the instrument's text, coding the sample
// datagram, and storing the row. One second of timecode must never cost more than a
// small part of a second on any of them.

#include "database/dbSQLite.h"
#include "instrument/LoudnessDataParser.h"
#include "logging/Datagram.h"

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

} // namespace

BENCHMARK_MAIN();
