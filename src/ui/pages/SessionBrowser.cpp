#include "ui/pages/SessionBrowser.h"

#include "access/CurrentStore.h"
#include "access/SessionLoader.h"
#include "access/StoreRequestQueue.h"
#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "browse/SessionTexts.h"
#include "postgres/ServerFailure.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "station/SessionSpool.h"
#include "store/LoadedSession.h"
#include "store/SampleFilter.h"
#include "store/SessionListPage.h"
#include "text/CatalogueRows.h"
#include "text/ExceptionText.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/FormFilter.h"
#include "ui/dialogs/FormFilterSessions.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/GapStatisticsRows.h"
#include "ui/pages/SealCheck.h"
#include "ui/pages/SealMark.h"
#include "ui/pages/SessionBrowserHints.h"
#include "ui/pages/SessionDataDelegate.h"
#include "ui/pages/SessionEditList.h"
#include "ui/pages/SessionListDelegate.h"
#include "ui/pages/SessionVerdictView.h"
#include "ui/pages/ShownCodeNames.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using DialogSeam::TMsgDlgType;

namespace {

// Runs the work on a thread of its own while this thread keeps handling its events
// (the wait indicator turns, samples being logged are stored); returns when it is done.
template <typename Work>
void runInBackground(Work &&work)
{
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(std::forward<Work>(work)));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
}

// What the statements of the browser hand back; sError is the store's message when
// one failed (StoreRequestQueue).
struct Listing
{
    SessionListPage page;
    // All the sessions of the store when a filter narrows the list; -1 otherwise.
    int iSessionsInFile = -1;
    QString sError;
};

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

TSessionBrowser::TSessionBrowser(QWidget &window, TDatabasePage &page, TSettings &settings, CurrentStore &current,
                                 TLoadedSession &loaded, TfrmWaitIndicator &waitIndicator, TfrmSessionInfo &sessionInfo,
                                 CurrentSession currentSession)
    : QObject(&window)
    , m_window(window)
    , m_page(page)
    , m_settings(settings)
    , m_current(current)
    , m_loaded(loaded)
    , m_waitIndicator(waitIndicator)
    , m_frmSessionInfo(sessionInfo)
    , m_currentSession(std::move(currentSession))
    , m_frmFilterSessions(new TfrmFilterSessions(settings.iLNG, &window))
    , m_frmFilter(new TfrmFilter(settings.iLNG, &window))
    , m_hints(new TSessionBrowserHints(
          page, [this] { return iLNG(); }, [this] { return m_rSelectedSessionInfo.sInstrument; }, this))
    , m_dataDelegate(new TSessionDataDelegate(*page.sessionData, settings, page.sgDBData))
    , m_verdictView(new SessionVerdictView(settings, &page))
    , m_sealCheck(new SealCheck(this))
    , m_requests(new StoreRequestQueue(this))
    , m_sSpoolFolder(SettingsLocation::dataFolder())
{
    m_busyLook.setSingleShot(true);
    m_busyLook.setInterval(kBusyLookDelay);
    connect(&m_busyLook, &QTimer::timeout, this, [this] { showBusyLook(true); });
    connect(m_requests, &StoreRequestQueue::busyChanged, this, &TSessionBrowser::statementsRunning);
    // What was asked of the store before belongs to another list.
    connect(&m_current, &CurrentStore::changed, this, [this] {
        m_requests->drop();
        ++m_iListing;
    });
    connect(page.btnRefreshSessions, &QToolButton::clicked, this, &TSessionBrowser::btnRefreshSessionsClick);
    connect(page.btnSortSessions, &QToolButton::clicked, this, &TSessionBrowser::btnSortSessionsClick);
    connect(page.btnFilterData, &QToolButton::clicked, this, &TSessionBrowser::btnFilterDataClick);
    connect(page.popSessionRefresh, &QAction::triggered, this, &TSessionBrowser::popSessionRefreshClick);
    connect(page.popSessionFilter, &QAction::triggered, this, &TSessionBrowser::btnSortSessionsClick);
    connect(page.popSessionInfoEdit, &QAction::triggered, this, &TSessionBrowser::popSessionInfoEditClick);
    connect(page.popSessionDelete, &QAction::triggered, this, &TSessionBrowser::popSessionDeleteClick);
    connect(page.popSessionSeal, &QAction::triggered, this, &TSessionBrowser::popSessionSealClick);
    connect(page.popSessions, &QMenu::aboutToShow, this, &TSessionBrowser::popSessionsPopup);
    connect(page.sgSessions->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_bRestoringSelection)
                    SelectSession(current.row());
            });
    connect(page.sgSessions, &QTableView::doubleClicked, this, &TSessionBrowser::sgSessionsDblClick);
    connect(m_hints, &TSessionBrowserHints::timeCodePicked, this, &TSessionBrowser::ShowSampleAt);
    connect(m_sealCheck, &SealCheck::checked, this, &TSessionBrowser::sealChecked);

    page.sgSessions->setItemDelegate(new TSessionListDelegate(m_currentSession, page.sgSessions));
    page.sgDBData->setItemDelegate(m_dataDelegate);
    m_dataDelegate->showGaps(&m_basis.loadedGaps);
    page.detail->insertWidget(1, m_verdictView);
}

void TSessionBrowser::CurrentSessionChanged()
{
    m_page.sgSessions->viewport()->update();
}

void TSessionBrowser::SessionStored()
{
    // A load holds the window; the list follows with the next session row.
    if (m_current.store().Connected() && !m_bLoading)
        RefreshSessions(m_sessionFilter);
}

int TSessionBrowser::iLNG() const
{
    return m_settings.iLNG;
}

int TSessionBrowser::showMessage(const QString &sText, TMsgDlgType kind, int buttons)
{
    return ShowMessageDialog(&m_window, sText, kind, buttons, iLNG());
}

void TSessionBrowser::showException(const QString &sMessage)
{
    emit storeFailed();
    const StoreLocation location = m_current.location();
    if (!location.isServer()) {
        showMessage(ExceptionText::Text(sMessage, iLNG()), TMsgDlgType::Error, DialogSeam::mbOK);
        return;
    }
    // The operator is told what happened and what becomes of the data; the client
    // library's text, which only an administrator reads, stays under the details.
    ShowMessageDialog(&m_window, serverFailureText(*location.server, sMessage), TMsgDlgType::Error, DialogSeam::mbOK,
                      iLNG(), DialogSeam::mbNone, sMessage);
}

QString TSessionBrowser::serverFailureText(const TDatabaseServer &server, const QString &sMessage)
{
    const QString sHost = server.sHost.contains(u':') ? u'[' + server.sHost + u']' : server.sHost;
    const QString sAddress = QStringLiteral("%1:%2").arg(sHost).arg(server.iPort);
    switch (ServerFailure::classify(sMessage)) {
    case ServerFailure::Kind::Unreachable:
        return tr("The database server %1 cannot be reached (it may not be running); sessions logged now are kept in "
                  "the local spool and sent when it answers.")
            .arg(sAddress);
    case ServerFailure::Kind::NoAnswer:
        return tr("The database server %1 does not answer; sessions logged now are kept in the local spool and sent "
                  "when it answers.")
            .arg(sAddress);
    case ServerFailure::Kind::Login:
        return tr("The database server %1 did not accept the login of %2; check the user and password of the "
                  "server's connection.")
            .arg(sAddress, server.sUser);
    case ServerFailure::Kind::Other:
        break;
    }
    return tr("The database server %1 could not carry out the request.").arg(sAddress);
}

bool TSessionBrowser::isBusy() const
{
    return m_requests->isBusy();
}

void TSessionBrowser::RefreshSessions(const TSqlFilter &filter)
{
    listSessions(filter);
}

void TSessionBrowser::listSessions(const TSqlFilter &filter, std::function<void(bool bFound)> then)
{
    const quint64 iListing = ++m_iListing;
    const int iRows = m_page.sessionList->rowsToReread();
    const StoreLocation location = m_current.location();
    // Read before the server's list, not after it: a session forwarded in between is then
    // in both, and listed once, rather than in neither. Read apart from the list, so that
    // they are listed also when no connection to the server can be made.
    auto waiting = std::make_shared<QList<TSessionInfo>>();
    if (location.isServer()) {
        m_requests->run<bool>(
            [waiting, sServer = location.server->displayName(), sSpoolFolder = m_sSpoolFolder] {
                *waiting = SessionSpool::waitingSessions(sSpoolFolder, sServer);
                return true;
            },
            [](bool) {});
    }
    m_requests->run<Listing>(
        location,
        [filter, iRows](SessionStore &store) {
            Listing listing;
            listing.page = SessionListPage::first(store, filter, iRows);
            listing.sError = listing.page.sError;
            listing.iSessionsInFile = filter.isEmpty() || !listing.sError.isEmpty() ? -1 : store.CountSessions();
            return listing;
        },
        [this, iListing, filter, waiting, then = std::move(then)](Listing listing) {
            if (iListing != m_iListing)
                return;
            m_page.sessionList->setWaiting(std::move(*waiting));
            const bool bFound = listing.page.bFound;
            // A failure leaves the list empty: the store listed nothing.
            showListing(filter, std::move(listing.page), listing.iSessionsInFile);
            if (!listing.sError.isEmpty())
                showException(listing.sError);
            else if (then)
                then(bFound);
        });
}

void TSessionBrowser::showListing(const TSqlFilter &filter, SessionListPage page, int iSessionsInFile)
{
    const StoreLocation location = m_current.location();
    const quint64 iListing = m_iListing;
    m_page.sessionList->showPage(std::move(page), [this, iListing, location, filter](qint64 iAfterId) {
        readNextPage(iListing, location, filter, iAfterId);
    });
    m_iSessionsInFile = iSessionsInFile;
    m_bListFiltered = !filter.isEmpty();

    const int row = m_sSelectedSession.isEmpty() ? -1 : m_page.sessionList->rowOf(m_sSelectedSession);
    if (row < 0) {
        forgetSelection();
    } else {
        // Still listed: it stays selected, and its data stays shown.
        m_bRestoringSelection = true;
        selectRow(row);
        m_bRestoringSelection = false;
    }
    showFilterState();
}

void TSessionBrowser::readNextPage(quint64 iListing, const StoreLocation &location, const TSqlFilter &filter,
                                   qint64 iAfterId)
{
    m_requests->run<SessionListPage>(
        location,
        [filter, iAfterId](SessionStore &store) {
            return SessionListPage::next(store, filter, iAfterId, TSessionListModel::kPageRows);
        },
        [this, iListing](SessionListPage page) {
            if (iListing != m_iListing)
                return;
            const QString sError = page.sError;
            m_page.sessionList->appendPage(std::move(page));
            if (!sError.isEmpty())
                showException(sError);
        });
}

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

void TSessionBrowser::statementsRunning(bool bRunning)
{
    if (bRunning) {
        m_busyLook.start();
        return;
    }
    m_busyLook.stop();
    showBusyLook(false);
}

void TSessionBrowser::showBusyLook(bool bShown)
{
    if (m_bBusyLookShown == bShown)
        return;
    m_bBusyLookShown = bShown;
    m_page.setSessionCommandsBusy(bShown);
    enableDelete(m_bDeletable);
    if (bShown) {
        // Another wait (a load, a connection) has it up already.
        if (m_waitIndicator.isVisible())
            return;
        m_waitIndicator.UpdateStrings(iLNG());
        m_waitIndicator.ShowWait();
        m_sBusyText = m_waitIndicator.Text();
    } else if (!m_sBusyText.isEmpty()) {
        if (m_waitIndicator.isVisible() && m_waitIndicator.Text() == m_sBusyText)
            m_waitIndicator.CloseWait();
        m_sBusyText.clear();
    }
}

void TSessionBrowser::enableDelete(bool bEnabled)
{
    m_bDeletable = bEnabled;
    m_page.popSessionDelete->setEnabled(bEnabled && !m_bBusyLookShown);
}

void TSessionBrowser::showFilterState()
{
    const QLocale locale;
    QStringList parts;
    if (m_iSessionsInFile >= 0)
        parts << tr("Sessions filtered: %1 of %2")
                     .arg(locale.toString(m_page.sessionList->sessionCount()), locale.toString(m_iSessionsInFile));
    // The filter's condition is the server's to judge; what waits for it is listed whole.
    if (m_bListFiltered && m_page.sessionList->waitingCount() > 0)
        parts << tr("Sessions waiting in the local spool are listed unfiltered");
    const TSessionSamples *shown = m_page.sessionData->samples();
    if (shown && !m_loaded.rDataFilter.isEmpty())
        parts << tr("Filtered: %1 of %2 samples")
                     .arg(locale.toString(shown->size()), locale.toString(shown->sessionSize()));
    m_page.lblFilterState->setText(parts.join(QStringLiteral("   ")));
    m_page.lblFilterState->setVisible(!parts.isEmpty());
}

void TSessionBrowser::selectRow(int row)
{
    const QModelIndex index = m_page.sessionList->index(row, TSessionListModel::TitleColumn);
    m_page.sgSessions->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                    | QItemSelectionModel::Rows);
    m_page.sgSessions->scrollTo(index);
}

void TSessionBrowser::DatabaseChanged()
{
    forgetSelection();
    m_sessionFilter = {};
    RefreshSessions(m_sessionFilter);
}

void TSessionBrowser::ClearSessions()
{
    ++m_iListing;
    m_page.sessionList->setWaiting({});
    m_page.sessionList->clear();
    m_iSessionsInFile = -1;
    m_bListFiltered = false;
    forgetSelection();
}

void TSessionBrowser::forgetSelection()
{
    m_sSelectedSession.clear();
    m_rSelectedSessionInfo = {};
    enableDelete(false);
    hideData();
    emit guiStateRequested(gsNoSessionData);
    for (InformationGrid *grid : {m_page.sgDBSessionInfo, m_page.sgDBLoudnessConfig, m_page.sgDBLoudnessMax})
        grid->clearColumn(1, 1, grid->rowCount() - 1);
    m_page.sessionEdits->showEdits({});
    m_page.sgDBLoudnessMax->clearColumn(2, 1, m_page.sgDBLoudnessMax->rowCount() - 1);
}

void TSessionBrowser::hideData()
{
    m_page.sessionData->showSamples(nullptr);
    m_loaded.samples.clear();
    m_loaded.statistics = {};
    m_basis = {};
    m_verdictView->showNoSession();
    m_sealCheck->cancel();
    m_seal.reset();
    m_page.lblSeal->clear();
    showFilterState();
}

void TSessionBrowser::checkSeal()
{
    m_seal.reset();
    m_page.lblSeal->showChecking();
    m_sealCheck->start(m_current.location(), m_loaded.rSessionInfo.sReportID);
}

void TSessionBrowser::sealChecked(const QString &sReportID, const std::optional<SealVerdict> &outcome)
{
    // Another session shown meanwhile cancels the check; this guards the rest.
    if (!m_loaded.hasData() || m_loaded.rSessionInfo.sReportID != sReportID)
        return;
    m_seal = outcome;
    m_page.lblSeal->showVerdict(outcome);
}

void TSessionBrowser::showSessionTexts(const TSessionInfo &session, const TSessionStatistics *statistics)
{
    const TSessionTexts texts = SessionTexts::Build(session, statistics, m_settings.DataOptions, iLNG());
    for (int row = 1; row < texts.sessionInfo.size(); ++row)
        m_page.sgDBSessionInfo->setCell(1, row, texts.sessionInfo.at(row).sValue);
    for (int row = 1; row < texts.configuration.size(); ++row)
        m_page.sgDBLoudnessConfig->setCell(1, row, ShownCodeNames::text(texts.configuration.at(row).sValue, iLNG()));
    InformationGrid *grid = m_page.sgDBLoudnessMax;
    for (int row = 1; row < texts.statistics.size(); ++row) {
        const TSessionTextRow &text = texts.statistics.at(row);
        grid->setCell(0, row, text.sLabel);
        grid->setCell(1, row, text.sValue);
        grid->setCell(2, row, text.sTimeCode);
    }
    GapStatisticsRows::Write(*grid, statistics ? &m_basis.loadedGaps : nullptr);
}

void TSessionBrowser::SelectSession(int row)
{
    enableDelete(false);
    if (row < 0 || row >= m_page.sessionList->rowCount())
        return;
    emit guiStateRequested(gsNoSessionData);
    hideData();
    m_rSelectedSessionInfo = m_page.sessionList->session(row);
    m_sSelectedSession = m_rSelectedSessionInfo.sReportID;
    showSessionTexts(m_rSelectedSessionInfo, nullptr);
    m_page.sessionEdits->showEdits({});
    readEdits();
}

void TSessionBrowser::ShowSelectionAgain()
{
    if (m_sSelectedSession.isEmpty())
        return;
    const bool bLoaded = m_loaded.hasData() && m_loaded.rSessionInfo.sReportID == m_sSelectedSession;
    showSessionTexts(m_rSelectedSessionInfo, bLoaded ? &m_loaded.statistics : nullptr);
    if (!bLoaded)
        return;
    m_page.sessionData->showSamples(&m_loaded.samples);
    m_verdictView->showSession(m_rSelectedSessionInfo, m_basis);
    showFilterState();
    emit guiStateRequested(gsSessionData);
}

TSessionBrowser::LoadResult TSessionBrowser::load(const TSqlFilter &filter)
{
    if (m_bLoading || m_sSelectedSession.isEmpty())
        return LoadResult::Failed;
    m_bLoading = true;
    const QString sSessionId = m_sSelectedSession;
    TSessionLoad loaded;
    VerdictBasis basis;
    {
        const BusyWindow busy(m_window, m_waitIndicator, Catalogue::Text(Catalogue::LoadingData, iLNG()), iLNG());
        const StoreLocation location = m_current.location();
        hideData();
        runInBackground([&loaded, &basis, location, sSessionId, filter] {
            // The report chains the seal records when it is printed: the load a user
            // waits on spares them.
            loaded = SessionLoader::Load(location, sSessionId, filter, SessionLoader::SealRecords::Skipped);
            basis = VerdictBasis::Read(loaded, filter, location, sSessionId);
        });
    }
    m_bLoading = false;
    // The load's indicator is gone; a statement still under way shows its own again.
    if (std::exchange(m_bBusyLookShown, false))
        showBusyLook(true);
    // A list that arrived meanwhile no longer holds the session.
    if (m_sSelectedSession != sSessionId)
        return LoadResult::Failed;

    m_loaded.rSessionInfo = m_rSelectedSessionInfo;
    m_loaded.location = m_current.location();
    m_loaded.rDataFilter = filter;
    if (!loaded.sError.isEmpty()) {
        emit guiStateRequested(gsNoSessionData);
        showSessionTexts(m_rSelectedSessionInfo, nullptr);
        showException(loaded.sError);
        return LoadResult::Failed;
    }
    // Only a session that has been loaded, and is not being logged, can be deleted.
    enableDelete(m_sSelectedSession != m_currentSession());
    if (!loaded.bFound) {
        emit guiStateRequested(gsNoSessionData);
        showSessionTexts(m_rSelectedSessionInfo, nullptr);
        return LoadResult::Empty;
    }
    m_loaded.samples = std::move(loaded.samples);
    m_loaded.statistics = loaded.statistics;
    m_basis = std::move(basis);
    m_page.sessionData->showSamples(&m_loaded.samples);
    m_verdictView->showSession(m_rSelectedSessionInfo, m_basis);
    showFilterState();
    showSessionTexts(m_rSelectedSessionInfo, &m_loaded.statistics);
    emit guiStateRequested(gsSessionData);
    checkSeal();
    return LoadResult::Loaded;
}

bool TSessionBrowser::LoadDataToGrid(const TSqlFilter &filter)
{
    return load(filter) == LoadResult::Loaded;
}

void TSessionBrowser::btnRefreshSessionsClick()
{
    if (isBusy())
        return;
    m_sessionFilter = {};
    RefreshSessions(m_sessionFilter);
}

void TSessionBrowser::popSessionRefreshClick()
{
    if (isBusy())
        return;
    // All sessions, while the last filter is kept for the next edit.
    RefreshSessions({});
}

void TSessionBrowser::btnSortSessionsClick()
{
    if (isBusy())
        return;
    m_frmFilterSessions->UpdateTexts(iLNG());
    if (!m_frmFilterSessions->Run())
        return;
    m_sessionFilter = SessionSearch::Filter(m_frmFilterSessions->Search());
    listSessions(m_sessionFilter, [this](bool bFound) {
        if (!bFound)
            showMessage(Catalogue::Text(Catalogue::NoMatchingData, iLNG()), TMsgDlgType::Warning, DialogSeam::mbOK);
    });
    m_page.sgDBData->setFocus(Qt::OtherFocusReason);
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

void TSessionBrowser::sgSessionsDblClick()
{
    if (!m_current.store().Connected() || m_page.sessionList->rowCount() == 0)
        return;
    const int row = m_page.sessionList->rowOf(m_sSelectedSession);
    if (row >= 0 && m_page.sessionList->isWaiting(row)) {
        showMessage(waitingText(m_rSelectedSessionInfo.sShowTitle), TMsgDlgType::Information, DialogSeam::mbOK);
        return;
    }
    LoadDataToGrid({});
}

QString TSessionBrowser::waitingText(const QString &sTitle)
{
    return tr("The session \"%1\" waits in the local spool and is sent to the database server when it answers; it "
              "can be opened once it is there.")
        .arg(sTitle);
}

void TSessionBrowser::setSpoolFolder(const QString &sFolder)
{
    m_sSpoolFolder = sFolder;
}

void TSessionBrowser::awaitServer(const std::optional<TDatabaseServer> &server)
{
    m_awaitedServer = server;
    listSpool();
}

void TSessionBrowser::SessionSpooled()
{
    listSpool();
}

void TSessionBrowser::listSpool()
{
    // A store in use lists the spool with its own sessions.
    if (!m_awaitedServer || !m_current.location().isEmpty())
        return;
    const quint64 iListing = ++m_iListing;
    m_requests->run<QList<TSessionInfo>>(
        [sServer = m_awaitedServer->displayName(), sSpoolFolder = m_sSpoolFolder] {
            return SessionSpool::waitingSessions(sSpoolFolder, sServer);
        },
        [this, iListing](QList<TSessionInfo> waiting) {
            if (iListing != m_iListing)
                return;
            m_page.sessionList->setWaiting(std::move(waiting));
        });
}

void TSessionBrowser::btnFilterDataClick()
{
    m_frmFilter->UpdateTexts(iLNG());
    m_frmFilter->SetScaleName(SessionTexts::ScaleName(m_rSelectedSessionInfo.rLoudnessSetup));
    if (!m_frmFilter->Run())
        return;
    // The dialog accepts only levels that are numbers, so the filter is always made.
    const std::optional<TSqlFilter> filter = SampleFilter::Build(m_frmFilter->Settings());
    if (filter && load(*filter) == LoadResult::Empty)
        showMessage(Catalogue::Text(Catalogue::NoMatchingData, iLNG()), TMsgDlgType::Warning, DialogSeam::mbOK);
    m_page.sgDBData->setFocus(Qt::OtherFocusReason);
    // The filter can be changed even when nothing matched.
    m_page.btnFilterData->setEnabled(true);
}

void TSessionBrowser::ShowSampleAt(const QString &sTimeCode)
{
    const int row = m_page.sessionData->rowOfTimeCode(sTimeCode);
    if (row < 0)
        return;
    QTableView *grid = m_page.sgDBData;
    const QModelIndex index = m_page.sessionData->index(row, 1);
    grid->setCurrentIndex(index);
    grid->scrollTo(index, QAbstractItemView::PositionAtTop);
    grid->setFocus(Qt::OtherFocusReason);
}

void TSessionBrowser::RestoreFilterOptions()
{
    m_frmFilter->LoadSettings(m_settings.rFilterOptions);
}

void TSessionBrowser::StoreFilterOptions()
{
    m_settings.rFilterOptions = m_frmFilter->Settings();
}
