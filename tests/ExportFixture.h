#pragma once

// Sessions for the export tests: a small one in memory, and database files holding a
// session of any length, loaded the way the window and the command-line tool load it.

#include "browse/SessionTexts.h"
#include "settings/OptionRecords.h"
#include "store/LoadedSession.h"
#include "store/SessionRow.h"
#include "store/dbResultSet.h"
#include "store/dbSQLite.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QString>

namespace ExportFixture {

inline TSessionInfo sessionInfo()
{
    TSessionInfo session;
    session.sReportID = QStringLiteral("0B1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5");
    session.sShowTitle = QStringLiteral("Evening News");
    session.sShowNumber = QStringLiteral("42");
    session.sOperatorName = QStringLiteral("Åse Ørsted");
    session.sFormat = QStringLiteral("HD 25i");
    session.sTimeCodeStart = QStringLiteral("10:00:00:00");
    session.sTimeCodeEnd = QStringLiteral("10:00:01:00");
    session.sNotes = QStringLiteral("Live, studio 2");
    session.sInstrument = QStringLiteral("LM6|18|12345|3|1.20|45");
    session.dtDateTime = 2460000.25;
    session.rLoudnessSetup.iScaleMode = 1;
    session.rLoudnessSetup.fGateLevel = -8.5;
    return session;
}

// The level columns follow simple patterns, so each row is easy to tell apart and
// every threshold is crossed somewhere.
inline double peakOf(int row)
{
    return -1.0 - (row % 30);
}
inline double hiOf(int row)
{
    return -15.0 - (row % 20) * 0.5;
}
inline double loOf(int row)
{
    return -30.0 - (row % 10);
}
inline double intOf(int row)
{
    return -23.0 - (row % 7) * 0.1;
}
inline int channelOf(int row)
{
    return row % 5 == 0 ? 2 : 0;
}
inline QString timeCodeOf(int row)
{
    const int seconds = 10 * 3600 + row;
    return QStringLiteral("%1:%2:%3:00")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A database file with the session and `rows` samples.
inline void writeDatabase(const QString &sFile, const TSessionInfo &session, int rows)
{
    TdbSQLite db;
    if (db.CreateSQLiteDB(sFile) != TCreateDBResult::Created || !db.InsertSession(session)
        || !db.UpdateSession(session))
        qFatal("cannot create the test database");
    db.close();
    SQLite::Database raw(sFile.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(raw);
    SQLite::Statement insert(raw,
                             "INSERT INTO kst_loudness_levels (sReportId,iVersion,sTimeCode,iPeakChannel,"
                             "fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) VALUES (?,1,?,?,?,?,?,?)");
    for (int row = 0; row < rows; ++row) {
        insert.bind(1, session.sReportID.toStdString());
        insert.bind(2, timeCodeOf(row).toStdString());
        insert.bind(3, channelOf(row));
        insert.bind(4, peakOf(row));
        insert.bind(5, hiOf(row));
        insert.bind(6, loOf(row));
        insert.bind(7, intOf(row));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// The session as the window loads it: header, samples by the filter, statistics.
inline TLoadedSession load(const QString &sFile, const QString &sReportId, const TSqlFilter &filter = {})
{
    TdbSQLite db;
    TLoadedSession session;
    TdbResultSet sessions;
    if (!db.OpenSQLiteDB(sFile) || !db.RetreiveSessionList(sessions, {QStringLiteral("sReportId=?"), {sReportId}}))
        qFatal("cannot read the test database");
    sessions.first();
    session.rSessionInfo = SessionRow::Read(sessions);
    session.location = StoreLocation::file(sFile);
    session.rDataFilter = filter;
    db.RetreiveSessionSamples(sReportId, filter, session.samples);
    session.statistics = TSessionStatistics::Compute(session.samples);
    return session;
}

// The same session held in memory only, with `rows` samples.
inline TLoadedSession inMemory(int rows)
{
    TLoadedSession session;
    session.rSessionInfo = sessionInfo();
    for (int row = 0; row < rows; ++row)
        session.samples.append(timeCodeOf(row), peakOf(row), hiOf(row), loOf(row), intOf(row), channelOf(row));
    session.statistics = TSessionStatistics::Compute(session.samples);
    return session;
}

} // namespace ExportFixture
