#pragma once

// Where a spool's writes go that the server refuses for good (ServerRefusal), so that
// the writes behind them go on: an ordinary session database file, as the program's
// own (TdbSQLite), that the operator opens in the database dialog and, once the cause
// is mended, brings into the server with vexo-export --import. It lies beside the
// spool and is named after it, that is after the server, and after the day the first
// of its sessions was refused: "<spool's name> - refused <yyyy-MM-dd>.DB3". A session
// stays in the file its first refusal went to.
//
// The file holds each such session's header (the one the write carried, or else the
// server's), the samples kept and the end, if that was kept: then the session is
// sealed there, as the file seals an ended session. A write kept again after a crash
// (the file took it, the spool did not yet forget it) is not stored a second time:
// the spool's count of the session's samples in the file tells.
//
// Used by the spool's forwarder on its own thread only.

#include "station/SessionSpool.h"
#include "store/SpooledWrite.h"
#include "store/dbSQLite.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <functional>

class SpoolRecovery
{
public:
    // Gives the header of the session a sample belongs to, as the server holds it;
    // false with the reason when it cannot be read now.
    using HeaderSource = std::function<bool(const QString &sReportID, TSessionInfo &session, QString &sError)>;

    // The file for the refusals of the spool sSpoolFile made on `date`.
    static QString fileName(const QString &sSpoolFile, const QDate &date);

    // Stores the write in refusal's file (made when there is none) and counts it in
    // `refusal`; false with the reason when the file cannot be written. A sample's
    // session is given its header first, from `header` unless its start is kept there.
    bool keep(const SpooledWrite &write, SessionSpool::Refusal &refusal, const HeaderSource &header, QString &sError);

private:
    bool open(const QString &sFile, QString &sError);
    bool holdsSession(const QString &sReportID, bool &bHolds, QString &sError);
    bool failed(QString &sError);

    TdbSQLite m_file;
    QString m_sFile;
    // The sessions whose samples in the open file were counted since it was opened.
    QSet<QString> m_counted;
};
