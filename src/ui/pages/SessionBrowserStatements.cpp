// What the session browser changes in the store: editing a session's texts, deleting
// a session, sealing one later, and merging recovery files and finishing the sessions
// a crash left open; and the edit history it reads. Each runs in order on the
// browser's own connection (StoreRequestQueue); a failure is put to the operator.

#include "ui/pages/SessionBrowser.h"

#include "access/CurrentStore.h"
#include "access/StoreRequestQueue.h"
#include "browse/SessionListModel.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/SessionEditList.h"

#include <QAction>

using DialogSeam::TMsgDlgType;

namespace {

// What the statements of the browser hand back; sError is the store's message when
// one failed (StoreRequestQueue).
struct Statement
{
    bool bDone = false;
    QString sError;
};

struct Edits
{
    QList<SessionEdit> edits;
    QString sError;
};

struct Finishing
{
    QList<RecoveryFileMerge> merged;
    QString sMergeError;
    QList<FinishedSession> finished;
    QString sError;
};

} // namespace

void TSessionBrowser::runStatement(std::function<bool(SessionStore &)> statement, std::function<void(bool)> done)
{
    m_requests->run<Statement>(
        m_current.location(),
        [statement = std::move(statement)](SessionStore &store) {
            Statement result;
            result.bDone = statement(store);
            result.sError = store.lastError();
            return result;
        },
        [this, done = std::move(done)](const Statement &result) {
            if (!result.bDone)
                showException(result.sError);
            if (done)
                done(result.bDone);
        });
}

void TSessionBrowser::FinishInterruptedSessions()
{
    const QString sLogging = m_currentSession();
    m_requests->run<Finishing>(
        m_current.location(),
        [sLogging](SessionStore &store) {
            Finishing finishing;
            const bool bMerged = store.MergeRecoveryFiles(sLogging, finishing.merged);
            if (!bMerged)
                finishing.sMergeError = store.lastError();
            if (!RecoveryMerge::finishingMayFollow(bMerged, finishing.merged))
                return finishing;
            if (!store.FinishInterruptedSessions(sLogging, finishing.finished))
                finishing.sError = store.lastError();
            return finishing;
        },
        [this](const Finishing &finishing) {
            if (!finishing.sError.isEmpty() || !finishing.sMergeError.isEmpty())
                emit storeFailed();
            emit recoveryFilesMerged(finishing.merged, finishing.sMergeError);
            emit interruptedSessionsFinished(finishing.finished, finishing.sError);
        });
}

void TSessionBrowser::readEdits()
{
    const QString sSession = m_sSelectedSession;
    m_requests->run<Edits>(
        m_current.location(),
        [sSession](SessionStore &store) {
            Edits edits;
            edits.edits = store.RetreiveSessionEdits(sSession);
            edits.sError = store.lastError();
            return edits;
        },
        [this, sSession](const Edits &edits) {
            // As before a failure lists no edits and puts nothing to the operator.
            if (!edits.sError.isEmpty())
                emit storeFailed();
            if (m_sSelectedSession == sSession)
                m_page.sessionEdits->showEdits(edits.edits);
        });
}

void TSessionBrowser::popSessionsPopup()
{
    const bool bSessions = m_page.sessionList->rowCount() > 0;
    const bool bFree = !isBusy();
    m_page.popSessionInfoEdit->setEnabled(bFree && bSessions && !m_sSelectedSession.isEmpty());
    if (!bSessions)
        enableDelete(false);
    // Known to have no seal once loaded; the session being logged ends sealed anyway.
    m_page.popSessionSeal->setEnabled(bFree && bSessions && m_seal && m_seal->state == SealVerdict::State::Unsealed
                                      && m_loaded.rSessionInfo.sReportID == m_sSelectedSession
                                      && m_sSelectedSession != m_currentSession());
}

void TSessionBrowser::popSessionSealClick()
{
    if (isBusy() || m_sSelectedSession.isEmpty() || m_sSelectedSession == m_currentSession())
        return;
    const int row = m_page.sessionList->rowOf(m_sSelectedSession);
    const QString sTitle = m_page.sessionList->cellText(row, TSessionListModel::TitleColumn);
    if (showMessage(tr("Seal the session \"%1\" now?\n\nThe seal will vouch only for the session as it is stored "
                       "now, not for what it held before; it is marked as sealed later.")
                        .arg(sTitle),
                    TMsgDlgType::Confirmation, DialogSeam::mbYes | DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return;
    const QString sSession = m_sSelectedSession;
    runStatement([sSession](SessionStore &store) { return store.SealSessionLater(sSession); },
                 [this, sSession](bool bDone) {
                     if (bDone && m_loaded.hasData() && m_loaded.rSessionInfo.sReportID == sSession)
                         checkSeal();
                 });
}

void TSessionBrowser::popSessionDeleteClick()
{
    if (isBusy() || m_sSelectedSession.isEmpty())
        return;
    const int row = m_page.sessionList->rowOf(m_sSelectedSession);
    const QString sTitle = m_page.sessionList->cellText(row, TSessionListModel::TitleColumn);
    if (showMessage(Catalogue::Format(Catalogue::DeleteSessionQuestion, iLNG(), {sTitle}), TMsgDlgType::Confirmation,
                    DialogSeam::mbYes | DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return;
    // The session being logged keeps its rows, whatever enabled the command.
    if (m_sSelectedSession == m_currentSession())
        return;
    const QString sSession = m_sSelectedSession;
    runStatement([sSession](SessionStore &store) { return store.DeleteSessionData(sSession); });
    // All sessions again, once the session is gone.
    m_sessionFilter = {};
    RefreshSessions(m_sessionFilter);
}

void TSessionBrowser::popSessionInfoEditClick()
{
    if (isBusy() || m_sSelectedSession.isEmpty())
        return;
    QStringList slGridColumn1;
    for (int row = 0; row < m_page.sgDBSessionInfo->rowCount(); ++row)
        slGridColumn1 << m_page.sgDBSessionInfo->cell(1, row);
    TSessionInfo edited = m_rSelectedSessionInfo;
    m_frmSessionInfo.UpdateTexts(iLNG());
    if (!m_frmSessionInfo.RunEditMode(slGridColumn1, edited))
        return;
    runStatement([edited](SessionStore &store) { return store.EditSessionInformation(edited); });
    listSessions(m_sessionFilter, [this, sSession = edited.sReportID](bool) {
        // The edited session shows its new texts, as when it was selected.
        const int row = m_page.sessionList->rowOf(sSession);
        if (row >= 0)
            SelectSession(row);
    });
}
