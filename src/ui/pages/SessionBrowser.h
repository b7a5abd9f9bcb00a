#pragma once

// The session browser of the database page: it fills the session list, narrows it
// with the session filter, deletes and edits sessions, shows the selected session's
// header, configuration and statistics, loads its samples into the window's loaded
// session (in the background, the window disabled and the wait indicator turning)
// and narrows them with the data filter. Once the samples are shown, the session is
// checked against its seal in the background (SealCheck) and the seal's line says so
// until the result arrives.
//
// It works on the database page, the database connection and the loaded session it is
// given, and reads the settings (it changes none); the models live on the page, the texts come from SessionTexts.
// The window it is given is disabled while a session loads and owns its dialogs and
// messages; which commands the loaded data allows it reports by guiStateRequested.
//
// Every other statement (the list, its next pages, the edit history, editing, deleting,
// sealing later, finishing interrupted sessions) runs in order on a connection of the
// browser's own, off the window's thread (StoreRequestQueue), so a server that is slow
// or gone never holds the window. While one is under way the commands that would start
// another refuse, and after a moment they are disabled and the wait indicator shows;
// the list shows what it showed until the new one arrives. A result that arrives after
// the store changed, or after a newer list was asked for, is dropped.

#include "seal/SealVerdict.h"
#include "settings/SharedRecords.h"
#include "store/SessionStore.h"
#include "store/StoreLocation.h"
#include "store/dbSqlFilter.h"
#include "ui/platform/DialogSeam.h"
#include "verdict/VerdictBasis.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class CurrentStore;
struct TDatabaseServer;
class StoreRequestQueue;
class QWidget;
class SealCheck;
class SessionVerdictView;
class TDatabasePage;
class TSessionBrowserHints;
class TSessionDataDelegate;
class TfrmFilter;
class TfrmFilterSessions;
class TfrmSessionInfo;
class TfrmWaitIndicator;
struct SessionListPage;
struct TFilterSettings;
struct TLoadedSession;
struct TSessionStatistics;
struct TSettings;

class TSessionBrowser : public QObject
{
    Q_OBJECT

public:
    // The id of the session being logged; empty when none is.
    using CurrentSession = std::function<QString()>;
    // How long a statement runs before the commands look disabled and the wait
    // indicator shows: a quick one passes without a flicker.
    static constexpr std::chrono::milliseconds kBusyLookDelay{200};

    TSessionBrowser(QWidget &window, TDatabasePage &page, const TSettings &settings, CurrentStore &current,
                    TLoadedSession &loaded, TfrmWaitIndicator &waitIndicator, TfrmSessionInfo &sessionInfo,
                    CurrentSession currentSession);

    // Fills the list with the sessions the filter selects (empty: all); a database
    // failure is shown to the operator. The selected session stays selected when it is
    // still listed; otherwise the page shows none.
    void RefreshSessions(const TSqlFilter &filter);
    // Merges the store's recovery files into it (SessionStore::MergeRecoveryFiles), then
    // finishes the sessions of the store whose end was never stored, all but the one
    // being logged (SessionStore::FinishInterruptedSessions), before anything asked for
    // later; recoveryFilesMerged(), then interruptedSessionsFinished() say what came of it.
    void FinishInterruptedSessions();
    // The list of another database file: no session selected, all sessions listed.
    void DatabaseChanged();
    // No database: the list, the session's texts and its data are emptied.
    void ClearSessions();

    // Shows the header and configuration of the session in that row of the list; its
    // samples are not loaded yet.
    void SelectSession(int row);
    // Shows the selected session's texts and its loaded samples again once the page
    // was written anew (language, data columns, statistics rows): the page itself
    // forgets the values it showed.
    void ShowSelectionAgain();
    // Loads the selected session's samples through the filter (empty: all) and shows
    // them with their statistics. True when at least one sample matched.
    bool LoadDataToGrid(const TSqlFilter &filter);

    // The page's commands.
    void btnRefreshSessionsClick();
    void popSessionRefreshClick();
    void btnSortSessionsClick();
    void popSessionsPopup();
    void popSessionDeleteClick();
    void popSessionInfoEditClick();
    // Seals the loaded session, which has no seal yet, after the operator confirmed
    // that the seal vouches only for the session as it is stored now.
    void popSessionSealClick();
    void sgSessionsDblClick();
    void btnFilterDataClick();
    // Selects the first sample with that timecode, at the top of the data grid.
    void ShowSampleAt(const QString &sTimeCode);
    // The session being logged began or ended: its row changes colour.
    void CurrentSessionChanged();
    // A session's row was written to the database file (a session logged in this
    // window began or ended): the list shows it, with the current session filter.
    void SessionStored();
    // A session's start or end went into a server's local spool: while the window waits
    // for that server (awaitServer), the list shows it.
    void SessionSpooled();

    // The data filter dialog's switches and texts from the settings, and as they are
    // now, for the settings to keep.
    void RestoreFilterOptions();
    TFilterSettings dataFilterOptions() const;

    // A load is running; the window must not close under it.
    bool isLoading() const { return m_bLoading; }
    // A statement is waiting or under way, or its result is not shown yet.
    bool isBusy() const;
    // Where the sessions logged for a server wait while it is away (the writer's spool
    // folder, by default the settings folder): a list of the server shows those waiting
    // there after its own, marked as waiting, also when the server cannot be reached;
    // they open once sent. A session filter does not narrow them, and the page says so.
    void setSpoolFolder(const QString &sFolder);
    // The window waits for this server to answer, with no store in use: the list shows
    // the sessions waiting in its spool, marked as waiting, until a store is listed.
    void awaitServer(const std::optional<TDatabaseServer> &server);
    // What the operator is told on opening a session that waits in the spool.
    static QString waitingText(const QString &sTitle);
    // What the operator is told when a statement on the server failed with sMessage:
    // what happened, at which host and port, and what becomes of sessions logged now.
    static QString serverFailureText(const TDatabaseServer &server, const QString &sMessage);
    const TSqlFilter &sessionFilter() const { return m_sessionFilter; }
    const QString &sSelectedSession() const { return m_sSelectedSession; }
    TfrmFilterSessions &frmFilterSessions() { return *m_frmFilterSessions; }
    TfrmFilter &frmFilter() { return *m_frmFilter; }
    // The verdict rows under the session's grids.
    SessionVerdictView &verdictView() { return *m_verdictView; }

signals:
    // gsSessionData when samples are shown, gsNoSessionData when none are.
    void guiStateRequested(int iState);
    // The store refused a statement; a server may have gone away.
    void storeFailed();
    // What finishing the interrupted sessions came to: the sessions finished, and why
    // it failed (empty when it did not).
    void interruptedSessionsFinished(const QList<FinishedSession> &finished, const QString &sFailure);
    // What merging the recovery files came to: each file found, and why the merge failed
    // (empty when it did not).
    void recoveryFilesMerged(const QList<RecoveryFileMerge> &merged, const QString &sFailure);

private:
    enum class LoadResult { Loaded, Empty, Failed };

    // The page's buttons, popup entries and session list lead to the commands.
    void connectPage(TDatabasePage &page);

    LoadResult load(const TSqlFilter &filter);
    // Lists the sessions the filter selects; then follows once they are listed, with
    // whether any was found, unless listing failed or a newer list was asked for.
    void listSessions(const TSqlFilter &filter, std::function<void(bool bFound)> then = {});
    void showListing(const TSqlFilter &filter, SessionListPage page, int iSessionsInFile);
    // Lists the sessions waiting in the spool of the server awaited, when no store is in use.
    void listSpool();
    void readNextPage(quint64 iListing, const StoreLocation &location, const TSqlFilter &filter, qint64 iAfterId);
    void readEdits();
    // Runs one statement on the store in use; a failure is shown, then done follows
    // with whether it succeeded.
    void runStatement(std::function<bool(SessionStore &)> statement, std::function<void(bool bDone)> done = {});
    void statementsRunning(bool bRunning);
    void showBusyLook(bool bShown);
    void enableDelete(bool bEnabled);
    void showSessionTexts(const TSessionInfo &session, const TSessionStatistics *statistics);
    // Says on the page what the session filter and the data filter leave out.
    void showFilterState();
    void hideData();
    // Checks the loaded session against its seal, its line saying so meanwhile.
    void checkSeal();
    void sealChecked(const QString &sReportID, const std::optional<SealVerdict> &outcome);
    void forgetSelection();
    void selectRow(int row);
    // A store's failure, in its own words; on a server, what happened in plain words with
    // the server's text under the details.
    void showException(const QString &sMessage);
    int showMessage(const QString &sText, DialogSeam::TMsgDlgType kind, int buttons);
    int iLNG() const;

    QWidget &m_window;
    TDatabasePage &m_page;
    const TSettings &m_settings;
    CurrentStore &m_current;
    TLoadedSession &m_loaded;
    TfrmWaitIndicator &m_waitIndicator;
    TfrmSessionInfo &m_frmSessionInfo;
    CurrentSession m_currentSession;
    TfrmFilterSessions *m_frmFilterSessions;
    TfrmFilter *m_frmFilter;
    TSessionBrowserHints *m_hints;
    TSessionDataDelegate *m_dataDelegate;
    SessionVerdictView *m_verdictView;
    SealCheck *m_sealCheck;
    StoreRequestQueue *m_requests;
    // Counts the lists asked for; a result of any but the last is dropped.
    quint64 m_iListing = 0;
    QTimer m_busyLook;
    bool m_bBusyLookShown = false;
    // The wait indicator's text while it shows for a statement; the indicator is
    // closed only when nobody else changed it meanwhile.
    QString m_sBusyText;
    // The loaded session may be deleted, once no statement is under way.
    bool m_bDeletable = false;
    // What checking the loaded session against its seal found; none while it runs.
    std::optional<SealVerdict> m_seal;
    // The gaps and the verdict's statistics of the samples shown.
    VerdictBasis m_basis;

    // The last session filter; empty when all sessions are listed.
    TSqlFilter m_sessionFilter;
    // The sessions of the file when the list shows only those a filter kept; -1
    // when it shows them all.
    int m_iSessionsInFile = -1;
    // The list shows what a session filter kept.
    bool m_bListFiltered = false;
    QString m_sSelectedSession;
    TSessionInfo m_rSelectedSessionInfo;
    bool m_bLoading = false;
    QString m_sSpoolFolder;
    // The server the window waits for with no store in use (awaitServer).
    std::optional<TDatabaseServer> m_awaitedServer;
    // Set while the list's selection is put back after a refresh.
    bool m_bRestoringSelection = false;
};
