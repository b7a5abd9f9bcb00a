// The session browser's parts and their wiring to the database page, what it tells the
// operator of a store's failure, and the look of the page while a statement runs.
// Listing, loading and the statements that change the store are in files of their own.

#include "ui/pages/SessionBrowser.h"

#include "access/CurrentStore.h"
#include "access/StoreRequestQueue.h"
#include "browse/SessionDataModel.h"
#include "postgres/ServerFailure.h"
#include "settings/SettingsFile.h"
#include "text/ExceptionText.h"
#include "ui/dialogs/FormFilter.h"
#include "ui/dialogs/FormFilterSessions.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/SealCheck.h"
#include "ui/pages/SessionBrowserHints.h"
#include "ui/pages/SessionDataDelegate.h"
#include "ui/pages/SessionListDelegate.h"
#include "ui/pages/SessionVerdictView.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using DialogSeam::TMsgDlgType;

// The browser is a child of the window, and its filter dialogs are parented to the window. The
// hints read the language and the selected session's instrument through lambdas, so they see the
// values at the time of each call.
TSessionBrowser::TSessionBrowser(QWidget &window, TDatabasePage &page, const TSettings &settings, CurrentStore &current,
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
    // The busy look appears only after kBusyLookDelay. A statement that finishes sooner stops the
    // timer in statementsRunning(false), and nothing is shown.
    m_busyLook.setSingleShot(true);
    m_busyLook.setInterval(kBusyLookDelay);
    connect(&m_busyLook, &QTimer::timeout, this, [this] { showBusyLook(true); });
    connect(m_requests, &StoreRequestQueue::busyChanged, this, &TSessionBrowser::statementsRunning);
    // What was asked of the store before belongs to another list.
    connect(&m_current, &CurrentStore::changed, this, [this] {
        m_requests->drop();
        ++m_iListing;
    });
    connectPage(page);
    connect(m_hints, &TSessionBrowserHints::timeCodePicked, this, &TSessionBrowser::ShowSampleAt);
    connect(m_sealCheck, &SealCheck::checked, this, &TSessionBrowser::sealChecked);

    // The list delegate takes the current-session callback, which it can use to pick out that
    // session's row.
    page.sgSessions->setItemDelegate(new TSessionListDelegate(m_currentSession, page.sgSessions));
    page.sgDBData->setItemDelegate(m_dataDelegate);
    // The delegate gets the address of the member, so each later load's gaps reach it without
    // another call.
    m_dataDelegate->showGaps(&m_basis.loadedGaps);
    page.detail->insertWidget(1, m_verdictView);
}

void TSessionBrowser::connectPage(TDatabasePage &page)
{
    connect(page.btnRefreshSessions, &QToolButton::clicked, this, &TSessionBrowser::btnRefreshSessionsClick);
    connect(page.btnSortSessions, &QToolButton::clicked, this, &TSessionBrowser::btnSortSessionsClick);
    connect(page.btnFilterData, &QToolButton::clicked, this, &TSessionBrowser::btnFilterDataClick);
    connect(page.popSessionRefresh, &QAction::triggered, this, &TSessionBrowser::popSessionRefreshClick);
    connect(page.popSessionFilter, &QAction::triggered, this, &TSessionBrowser::btnSortSessionsClick);
    connect(page.popSessionInfoEdit, &QAction::triggered, this, &TSessionBrowser::popSessionInfoEditClick);
    connect(page.popSessionDelete, &QAction::triggered, this, &TSessionBrowser::popSessionDeleteClick);
    connect(page.popSessionSeal, &QAction::triggered, this, &TSessionBrowser::popSessionSealClick);
    connect(page.popSessions, &QMenu::aboutToShow, this, &TSessionBrowser::popSessionsPopup);
    // Row changes made while the selection is being restored are ignored, so they do not select a
    // session again.
    connect(page.sgSessions->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_bRestoringSelection)
                    SelectSession(current.row());
            });
    connect(page.sgSessions, &QTableView::doubleClicked, this, &TSessionBrowser::sgSessionsDblClick);
}

int TSessionBrowser::iLNG() const
{
    return m_settings.iLNG;
}

int TSessionBrowser::showMessage(const QString &sText, TMsgDlgType kind, int buttons)
{
    return ShowMessageDialog(&m_window, sText, kind, buttons, iLNG());
}

// storeFailed is emitted before the dialog opens. A local store shows the translated exception
// text. A server store shows the classified text, with the raw message as the details.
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
    // An IPv6 host is bracketed before the port is added: "::1" and port 5432 give "[::1]:5432",
    // while "db" gives "db:5432".
    const QString sHost = server.sHost.contains(u':') ? u'[' + server.sHost + u']' : server.sHost;
    const QString sAddress = QStringLiteral("%1:%2").arg(sHost).arg(server.iPort);
    // Kind::Other leaves the switch and gets the general text below.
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
    // Repeated calls with the same value do nothing. This keeps the page and the wait indicator
    // from being toggled twice.
    if (m_bBusyLookShown == bShown)
        return;
    m_bBusyLookShown = bShown;
    m_page.setSessionCommandsBusy(bShown);
    // The remembered delete permission is applied again, because the menu item also depends on the
    // busy look.
    enableDelete(m_bDeletable);
    if (bShown) {
        // Another wait (a load, a connection) has it up already.
        if (m_waitIndicator.isVisible())
            return;
        m_waitIndicator.UpdateStrings(iLNG());
        m_waitIndicator.ShowWait();
        // The text is remembered so that only the indicator this method opened is closed later.
        m_sBusyText = m_waitIndicator.Text();
    } else if (!m_sBusyText.isEmpty()) {
        // If another wait has replaced the text in the meantime, its indicator stays open.
        if (m_waitIndicator.isVisible() && m_waitIndicator.Text() == m_sBusyText)
            m_waitIndicator.CloseWait();
        m_sBusyText.clear();
    }
}

// The wanted state is kept apart from the busy look, so the delete item comes back when the
// statements finish.
void TSessionBrowser::enableDelete(bool bEnabled)
{
    m_bDeletable = bEnabled;
    m_page.popSessionDelete->setEnabled(bEnabled && !m_bBusyLookShown);
}

// The title is placed in quotes within the message.
QString TSessionBrowser::waitingText(const QString &sTitle)
{
    return tr("The session \"%1\" waits in the local spool and is sent to the database server when it answers; it "
              "can be opened once it is there.")
        .arg(sTitle);
}
