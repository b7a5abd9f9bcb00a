#pragma once

// The session browser of the database page: it fills the session list, narrows it
// with the session filter, deletes and edits sessions, shows the selected session's
// header, configuration and statistics, loads its samples into the window's loaded
// session (in the background, the window disabled and the wait indicator turning)
// and narrows them with the data filter. Once the samples are shown, the session is
// checked against its seal in the background (SealCheck) and the seal's line says so
// until the result arrives.
//
// It works on the database page, the settings, the database connection and the loaded
// session it is given; the models live on the page, the texts come from SessionTexts.
// The window it is given is disabled while a session loads and owns its dialogs and
// messages; which commands the loaded data allows it reports by guiStateRequested.

#include "core/SharedRecords.h"
#include "database/SealVerdict.h"
#include "database/dbSqlFilter.h"
#include "ui/platform/DialogSeam.h"
#include "verdict/VerdictBasis.h"

#include <QObject>

#include <functional>
#include <optional>

class CurrentStore;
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
struct TLoadedSession;
struct TSessionStatistics;
struct TSettings;

class TSessionBrowser : public QObject
{
    Q_OBJECT

public:
    // The id of the session being logged; empty when none is.
    using CurrentSession = std::function<QString()>;

    TSessionBrowser(QWidget &window, TDatabasePage &page, TSettings &settings, CurrentStore &current,
                    TLoadedSession &loaded, TfrmWaitIndicator &waitIndicator, TfrmSessionInfo &sessionInfo,
                    CurrentSession currentSession);

    // Fills the list with the sessions the filter selects (empty: all). True when at
    // least one was found; a database failure is shown to the operator. The selected
    // session stays selected when it is still listed; otherwise the page shows none.
    bool RefreshSessions(const TSqlFilter &filter);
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

    // The data filter dialog's switches and texts from and to the settings.
    void RestoreFilterOptions();
    void StoreFilterOptions();

    // A load is running; the window must not close under it.
    bool isLoading() const { return m_bLoading; }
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

private:
    enum class LoadResult { Loaded, Empty, Failed };

    LoadResult load(const TSqlFilter &filter);
    void showSessionTexts(const TSessionInfo &session, const TSessionStatistics *statistics);
    // Says on the page what the session filter and the data filter leave out.
    void showFilterState();
    void hideData();
    // Checks the loaded session against its seal, its line saying so meanwhile.
    void checkSeal();
    void sealChecked(const QString &sReportID, const std::optional<SealVerdict> &outcome);
    void forgetSelection();
    void selectRow(int row);
    void showException(const QString &sMessage);
    int showMessage(const QString &sText, DialogSeam::TMsgDlgType kind, int buttons);
    int iLNG() const;

    QWidget &m_window;
    TDatabasePage &m_page;
    TSettings &m_settings;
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
    // What checking the loaded session against its seal found; none while it runs.
    std::optional<SealVerdict> m_seal;
    // The gaps and the verdict's statistics of the samples shown.
    VerdictBasis m_basis;

    // The last session filter; empty when all sessions are listed.
    TSqlFilter m_sessionFilter;
    // The sessions of the file when the list shows only those a filter kept; -1
    // when it shows them all.
    int m_iSessionsInFile = -1;
    QString m_sSelectedSession;
    TSessionInfo m_rSelectedSessionInfo;
    bool m_bLoading = false;
    // Set while the list's selection is put back after a refresh.
    bool m_bRestoringSelection = false;
};
