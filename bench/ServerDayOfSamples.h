#pragma once

// A day of samples, one a second, written on the server in one statement for the
// benchmarks that read them back: the one-decimal levels a meter sends, each column
// cycling through its own few values as a meter's levels repeat.

#include <QString>

#include <pqxx/pqxx>

inline void insertDayOfSamples(const QString &sConnInfo, const QString &sReportId, int iSamples)
{
    pqxx::connection connection(sConnInfo.toStdString());
    pqxx::work work(connection);
    work.exec_params(
        "INSERT INTO kst_loudness_levels (sReportId,iSampleNumber,iVersion,dtDateTime,sTimeCode,"
        "iPeakChannel,fInstantaneousPeak,fLoudnessHi,fLoudnessLo,fLoudnessInt) "
        "SELECT $1,n,1,2461000.5+n/86400.0,to_char(make_interval(secs=>n-1),'HH24:MI:SS')||':00',"
        "n%6,-1.0-(n%70)/10.0,-20.0+(n%30)/10.0,-30.0+(n%20)/10.0,-23.0+(n%10)/10.0 "
        "FROM generate_series(1,$2) AS n",
        sReportId.toStdString(), iSamples);
    work.exec("ANALYZE kst_loudness_levels");
    work.commit();
}
