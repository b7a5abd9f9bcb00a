/*
 * Stores each refused spool write in a SQLite session file beside the spool. keep() opens the file
 * the refusal names, adds the session's header once, then stores a start, an end or a sample,
 * counting samples in the refusal. The open file and the set of counted sessions go together:
 * open() clears the set whenever it switches files.
 */
#include "station/SpoolRecovery.h"

#include "store/SessionSamples.h"
#include "store/dbResultSet.h"
#include "store/dbSqlFilter.h"

#include <QDir>
#include <QFileInfo>

QString SpoolRecovery::fileName(const QString &sSpoolFile, const QDate &date)
{
    const QFileInfo spool(sSpoolFile);
    // completeBaseName drops only the last suffix, so a spool "st.a.spool" gives "st.a - refused
    // <day>.DB3" in the same directory.
    return spool.dir().filePath(spool.completeBaseName() + QStringLiteral(" - refused ")
                                + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".DB3"));
}

bool SpoolRecovery::keep(const SpooledWrite &write, SessionSpool::Refusal &refusal, const HeaderSource &header,
                         QString &sError)
{
    if (!open(refusal.sRecoveryFile, sError))
        return false;
    const QString sReportID = write.reportId();
    bool bHolds = false;
    if (!holdsSession(sReportID, bHolds, sError))
        return false;
    if (!bHolds) {
        TSessionInfo session = write.session;
        // Only a sample needs the server's header; a start or an end carries its own session.
        if (write.kind == SpooledWrite::Kind::InsertSample && !header(sReportID, session, sError))
            return false;
        // Set after header(), so a bare header that the server did not hold still carries the
        // report id.
        session.sReportID = sReportID;
        if (!m_file.InsertSession(session))
            return failed(sError);
    }
    switch (write.kind) {
    case SpooledWrite::Kind::InsertSession:
        return true;
    case SpooledWrite::Kind::EndSession:
        return m_file.EndSession(write.session) || failed(sError);
    case SpooledWrite::Kind::InsertSample:
        break;
    }
    if (!m_counted.contains(sReportID)) {
        TSessionSamples samples;
        if (!m_file.RetreiveSessionSamples(sReportID, {}, samples) && !m_file.lastError().isEmpty())
            return failed(sError);
        m_counted.insert(sReportID);
        // The file took this sample before a crash, and the spool had not counted it.
        if (samples.size() > refusal.iSamples) {
            refusal.iSamples = samples.size();
            return true;
        }
    }
    if (!m_file.InsertSample(write.sample))
        return failed(sError);
    ++refusal.iSamples;
    return true;
}

bool SpoolRecovery::open(const QString &sFile, QString &sError)
{
    // Existence is checked too, so a file moved away while open is made again.
    if (m_file.Connected() && m_sFile == sFile && QFileInfo::exists(sFile))
        return true;
    m_file.close();
    m_sFile = sFile;
    m_counted.clear();
    // Made on the first refusal, and again should the operator have moved it away.
    if (!QFileInfo::exists(sFile) && m_file.CreateSQLiteDB(sFile) != TCreateDBResult::Created)
        return failed(sError);
    return m_file.OpenSQLiteDB(sFile) || failed(sError);
}

bool SpoolRecovery::holdsSession(const QString &sReportID, bool &bHolds, QString &sError)
{
    TdbResultSet sessions;
    bHolds = m_file.RetreiveSessionList(sessions, TSqlFilter{QStringLiteral("sReportId=?"), {sReportID}});
    // Not found with no error means the session is absent, not that the read failed.
    return bHolds || m_file.lastError().isEmpty() || failed(sError);
}

bool SpoolRecovery::failed(QString &sError)
{
    sError = QStringLiteral("The session file %1 for the rows the server refused cannot be written: %2")
                 .arg(QDir::toNativeSeparators(m_sFile), m_file.lastError());
    // Closed so that the next keep() opens the file from scratch.
    m_file.close();
    return false;
}
