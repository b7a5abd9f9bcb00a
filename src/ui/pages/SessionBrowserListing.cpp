// The session browser's list: the sessions of the store in use, read in pages as the
// list is scrolled, narrowed by the session filter, with the sessions waiting in a
// server's spool after them, and the line that says what the filters leave out. A
// list asked for later, or of another store, makes the results of the earlier ones
// drop.

#include "ui/pages/SessionBrowser.h"

#include "access/CurrentStore.h"
#include "access/StoreRequestQueue.h"
#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "station/SessionSpool.h"
#include "store/LoadedSession.h"
#include "store/SessionListPage.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/FormFilterSessions.h"
#include "ui/pages/DatabasePage.h"

#include <QLabel>
#include <QLocale>
#include <QTableView>

#include <memory>
#include <utility>

using DialogSeam::TMsgDlgType;

namespace {

// What a list statement hands back; sError is the store's message when it failed
// (StoreRequestQueue).
struct Listing
{
    SessionListPage page;
    // All the sessions of the store when a filter narrows the list; -1 otherwise.
    int iSessionsInFile = -1;
    QString sError;
};

} // namespace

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
