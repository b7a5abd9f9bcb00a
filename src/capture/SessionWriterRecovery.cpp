// The session writer's recovery file: a session file of its own, made beside the file
// that failed (or in another folder that takes one), which receives the rows the file
// did not take, with their sessions' rows, bound for that file by the next opening.

#include "capture/SessionWriter.h"

#include "store/RecoveryMerge.h"
#include "store/dbSQLite.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

void TSessionWriter::writeRecovery()
{
    QString sError;
    if (!ensureRecoveryFile(m_unstored.constFirst().location.sFile, sError)) {
        emit recoveryFailed(sError);
        return;
    }

    TdbSQLite recovery;
    QStringList sessions;
    for (const Operation &operation : std::as_const(m_unstored)) {
        if (!sessions.contains(operation.reportId()))
            sessions << operation.reportId();
    }
    int iSamples = 0;
    bool bNewSession = false;
    if (!writeRecoveryInto(recovery, sessions, iSamples, bNewSession)) {
        // Written again into a new file next time, so no row is there twice.
        emit recoveryFailed(recovery.lastError().isEmpty() ? m_sRecoveryFile : recovery.lastError());
        m_sRecoveryFile.clear();
        return;
    }
    m_unstored.clear();
    // A later update of a session already there is no news to the operator.
    if (bNewSession || iSamples > 0)
        emit recoveryWritten(m_sRecoveryFile, iSamples);
}

bool TSessionWriter::writeRecoveryInto(TdbSQLite &recovery, const QStringList &sessions, int &iSamples,
                                       bool &bNewSession)
{
    if (!recovery.OpenSQLiteDB(m_sRecoveryFile))
        return false;
    // The session row first, as in any database: the samples need it to be found.
    for (const QString &sReportID : std::as_const(sessions)) {
        if (m_recoveredSessions.contains(sReportID))
            continue;
        TSessionInfo session = m_latestSession.value(sReportID);
        session.sReportID = sReportID;
        if (!recovery.InsertSession(session))
            return false;
        // So that the next opening of that database finds them wherever the file
        // lies. Without the record a file is still found beside its database.
        const auto bound = std::find_if(m_unstored.cbegin(), m_unstored.cend(),
                                        [&](const Operation &operation) { return operation.reportId() == sReportID; });
        QString sTargetError;
        if (bound != m_unstored.cend() && !bound->location.isServer())
            RecoveryMerge::recordTarget(m_sRecoveryFile, sReportID, bound->location.sFile, sTargetError);
        m_recoveredSessions.insert(sReportID);
        bNewSession = true;
    }
    for (const Operation &operation : std::as_const(m_unstored)) {
        if (operation.kind != Operation::Kind::InsertSample)
            continue;
        if (!recovery.InsertSample(operation.sample))
            return false;
        ++iSamples;
    }
    // A session whose end came is sealed there, as it would have been here.
    for (const QString &sReportID : std::as_const(sessions)) {
        if (!m_latestSession.contains(sReportID))
            continue;
        const TSessionInfo &latest = m_latestSession[sReportID];
        if (!(m_endedSessions.contains(sReportID) ? recovery.EndSession(latest) : recovery.UpdateSession(latest)))
            return false;
    }
    return true;
}

bool TSessionWriter::ensureRecoveryFile(const QString &sFailedFile, QString &sError)
{
    if (!m_sRecoveryFile.isEmpty() && QFileInfo::exists(m_sRecoveryFile))
        return true;
    m_recoveredSessions.clear();
    m_sRecoveryFile = createRecoveryFile(sFailedFile, sError);
    return !m_sRecoveryFile.isEmpty();
}

QString TSessionWriter::createRecoveryFile(const QString &sFailedFile, QString &sError) const
{
    const QString sBaseName = RecoveryMerge::baseName(
        sFailedFile, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    const QStringList folders = RecoveryMerge::folders(sFailedFile);
    for (const QString &sFolder : folders) {
        if (sFolder.isEmpty() || !QDir(sFolder).exists())
            continue;
        for (int attempt = 1; attempt < 100; ++attempt) {
            const QString sName = attempt == 1 ? sBaseName : sBaseName + QStringLiteral(" (%1)").arg(attempt);
            const QString sFile = QDir(sFolder).filePath(sName + QStringLiteral(".DB3"));
            TdbSQLite database;
            const TCreateDBResult result = database.CreateSQLiteDB(sFile);
            if (result == TCreateDBResult::Created)
                return sFile;
            sError = database.lastError();
            if (result == TCreateDBResult::Failed)
                break;
        }
    }
    return {};
}
