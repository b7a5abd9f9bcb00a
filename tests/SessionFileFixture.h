/*
 * Builds a throwaway session database in a temporary directory and fills it through direct SQL
 * inserts, so a test sets every column itself instead of going through the program's own store.
 * The constructor must run first: it lays down the file and opens the one read-write connection
 * that session(), sample() and count() all share. Each session row gets version 1 and fixed
 * operator, format, notes, timecodes and gate level. Each sample row gets version 1 and a fixed
 * date, and belongs to a session only through the report id the test passes.
 */
#pragma once

// A session database file written the way another SQLite client would write it:
// plain statements, any text, NULLs where the program never leaves them. The browser
// tests list, load and filter what it holds.

#include "store/dbSQLite.h"
#include "text/JulianDate.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct SessionFileFixture
{
    // dir is declared before path, so it is constructed first and the temporary directory exists
    // when path is built from it.
    SessionFileFixture()
        : path(dir.filePath(QStringLiteral("sessions.db3")))
    {
        TdbSQLite().CreateSQLiteDB(path);
        // The flags include no create flag, so this open relies on the file the line above left.
        // The connection lives as long as the fixture.
        db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE);
    }

    void session(const QString &reportId, const QString &title, const QDateTime &at, const QString &number = {},
                 const QString &instrument = QStringLiteral("Ember Series|25|123456|3|1.40|12"), int scaleMode = 0)
    {
        SQLite::Statement insert(*db,
                                 "INSERT INTO kst_sessions (sReportId,iVersion,dtDateTime,sInstrument,sTitle,"
                                 "sNo,sOperator,sFormat,sNotes,sTimeCodeStart,sTimeCodeEnd,iLoudnessScaleMode,"
                                 "fLoudnessGateLevel) VALUES (?,1,?,?,?,?,'Operator','HD','Notes',"
                                 "'10:00:00:00','10:00:09:00',?,-10)");
        insert.bind(1, reportId.toStdString());
        // The time is stored as a JulianDate number, not as text.
        insert.bind(2, JulianDate::fromDateTime(at));
        insert.bind(3, instrument.toStdString());
        insert.bind(4, title.toStdString());
        insert.bind(5, number.toStdString());
        insert.bind(6, scaleMode);
        insert.exec();
    }

    // A timecode of nullopt is stored as NULL.
    void sample(const QString &reportId, const std::optional<QString> &timeCode, int peakChannel, double peak,
                double hi, double lo, double integrated)
    {
        SQLite::Statement insert(*db,
                                 "INSERT INTO kst_loudness_levels (sReportId,iVersion,dtDateTime,sTimeCode,"
                                 "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
                                 "VALUES (?,1,2460000.5,?,?,?,?,?,?)");
        insert.bind(1, reportId.toStdString());
        if (timeCode)
            insert.bind(2, timeCode->toStdString());
        else
            insert.bind(2);
        insert.bind(3, peakChannel);
        insert.bind(4, peak);
        insert.bind(5, hi);
        insert.bind(6, lo);
        insert.bind(7, integrated);
        insert.exec();
    }

    // Runs a one-value query, such as a SELECT COUNT(*), and gives back its first column as an
    // int.
    int count(const char *sql) { return db->execAndGet(sql).getInt(); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<SQLite::Database> db;
};
