// The selected session on the database page: its header, configuration and statistics
// in the detail grids, its samples loaded through the data filter (off the window's
// thread, the window held meanwhile) with the verdict under them, and the check of the
// loaded samples against the session's seal.

#include "ui/pages/SessionBrowser.h"

#include "access/CurrentStore.h"
#include "access/SessionLoader.h"
#include "browse/SessionDataModel.h"
#include "browse/SessionListModel.h"
#include "browse/SessionTexts.h"
#include "settings/MainGuiState.h"
#include "settings/SettingsFile.h"
#include "store/LoadedSession.h"
#include "store/SampleFilter.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/FormFilter.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/GapStatisticsRows.h"
#include "ui/pages/SealCheck.h"
#include "ui/pages/SealMark.h"
#include "ui/pages/SessionEditList.h"
#include "ui/pages/SessionVerdictView.h"
#include "ui/pages/ShownCodeNames.h"

#include <QEventLoop>
#include <QTableView>
#include <QThread>
#include <QToolButton>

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

} // namespace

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

TFilterSettings TSessionBrowser::dataFilterOptions() const
{
    return m_frmFilter->Settings();
}
