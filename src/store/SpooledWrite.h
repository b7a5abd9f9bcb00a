#pragma once

// One write of a logger bound for a server, as its spool keeps it until the server has
// committed it (SessionSpool): a session's start, one of its samples, or its end.

#include "settings/SharedRecords.h"
#include "store/SampleRow.h"

#include <QString>

struct SpooledWrite
{
    enum class Kind { InsertSession = 1, InsertSample = 2, EndSession = 3 };

    Kind kind = Kind::InsertSample;
    // The spool's order; 0 until the spool holds the write.
    qint64 nSeq = 0;
    // When the logger handed the write over, a Julian Date as the tables keep time: the
    // row's time stamp, however late it reaches the server.
    double dtHandedOver = 0.0;
    // The host the logger runs on, recorded with the session.
    QString sLoggerHost;
    // The session of InsertSession and EndSession.
    TSessionInfo session;
    // The sample of InsertSample, and its number in its session from 1; 0 for a sample of
    // a session begun by another writer, numbered when it is forwarded.
    TSampleRow sample;
    int iSampleNumber = 0;

    QString reportId() const { return kind == Kind::InsertSample ? sample.sReportID : session.sReportID; }
};
