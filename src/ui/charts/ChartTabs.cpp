/*
 * Keeps the chart tabs that follow the two fixed pages of the QTabWidget. AddChart either brings
 * forward an open tab of the same session and filter, or builds a new TChartTab under a busy
 * window. It then adds that tab with a close button and connects its Export signal. chartTabs and
 * activeChartTab find tabs only past kLastFixedPage. An event filter on the tab bar handles right
 * clicks. openExportMenu remembers the tab whose button opened the export menu, and exportChosen
 * emits chartExportRequested for that tab or, failing it, the active one.
 */
#include "ui/charts/ChartTabs.h"

#include "browse/SessionTexts.h"
#include "settings/SettingsFile.h"
#include "store/LoadedSession.h"
#include "text/CatalogueRows.h"
#include "text/ExceptionText.h"
#include "text/MessageCatalogue.h"
#include "ui/charts/ChartTab.h"
#include "ui/charts/SessionChart.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/MessageDialog.h"
#include "ui/platform/Mnemonics.h"
#include "ui/widgets/Pictures.h"
#include "verdict/LoudnessProfiles.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// The timecode menu is enabled on this page alone.
constexpr int kPageLogging = 0;
// Pages up to this index are the logging and the database page.
constexpr int kLastFixedPage = 1;

// The button on a chart tab that closes it, as the tab popup's Close Tab does.
QToolButton *closeButton(TChartTab *tab, int iLNG)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("btnCloseTab"));
    button->setAutoRaise(true);
    button->setIcon(Pictures::menuIcon(Pictures::menuImageIndex(Pictures::TMenuImage::CloseTab)));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(Catalogue::Text(Catalogue::CloseTab, iLNG));
    // The tab's keys belong to its chart.
    button->setFocusPolicy(Qt::NoFocus);
    // Later: the button is the tab bar's, and goes with the tab.
    QObject::connect(button, &QToolButton::clicked, tab, &QObject::deleteLater);
    return button;
}

} // namespace

TChartTabs::TChartTabs(QWidget &window, QTabWidget &pages, const TChartTabMenus &menus, TSettings &settings,
                       const TLoadedSession &loaded, TfrmWaitIndicator &waitIndicator)
    : QObject(&window)
    , m_window(window)
    , m_pages(pages)
    , m_menus(menus)
    , m_settings(settings)
    , m_chartOptions(settings.rChartOptions)
    , m_loaded(loaded)
    , m_waitIndicator(waitIndicator)
{
    // The filter catches right clicks on the tabs, for the tab popup.
    pages.tabBar()->installEventFilter(this);
    connect(&pages, &QTabWidget::currentChanged, this, &TChartTabs::pageChanged);

    const TChartTabMenus &menu = m_menus;
    connect(menu.popTabClose, &QAction::triggered, this, &TChartTabs::popTabCloseClick);
    connect(menu.popExportToPDF, &QAction::triggered, this, [this] { exportChosen(TChartExport::PDF); });
    connect(menu.popExportToPDFFullPage, &QAction::triggered, this,
            [this] { exportChosen(TChartExport::PDFFullPage); });
    connect(menu.popCopyChartClipBrd, &QAction::triggered, this, [this] { exportChosen(TChartExport::Clipboard); });
}

void TChartTabs::btnChartClick()
{
    AddChart(m_loaded);
}

TChartTab *TChartTabs::openChartOf(const TLoadedSession &session) const
{
    // Titles repeat from day to day; the report id names one session. A chart of other
    // filtered samples of it is another view, and gets a tab of its own.
    const QString &sReportID = session.rSessionInfo.sReportID;
    // A session without a report id is never matched, so each of its charts gets a new tab.
    if (sReportID.isEmpty())
        return nullptr;
    for (TChartTab *tab : chartTabs()) {
        const TLoadedSession &shown = tab->session();
        // The filter counts as part of the match: the same session with another condition or other
        // values opens a second tab.
        if (shown.rSessionInfo.sReportID == sReportID && shown.rDataFilter.sCondition == session.rDataFilter.sCondition
            && shown.rDataFilter.values == session.rDataFilter.values)
            return tab;
    }
    return nullptr;
}

TChartTab *TChartTabs::AddChart(const TLoadedSession &session)
{
    // An open tab is only brought forward and focused: nothing is rebuilt, and the no-data message
    // is not shown again.
    if (TChartTab *open = openChartOf(session)) {
        m_pages.setCurrentWidget(open);
        open->setFocus();
        return open;
    }
    const TSettings &settings = m_settings;
    const int iLNG = settings.iLNG;
    TChartTab *tab = nullptr;
    QString sFailure;
    {
        // The busy window lives for this block only. It ends on leaving it, after an exception
        // too, before any message dialog opens.
        const BusyWindow busy(m_window, m_waitIndicator, Catalogue::Text(Catalogue::LoadingData, iLNG), iLNG);
        try {
            // Counted before the build, so a failed build still uses up its id and ids never
            // repeat.
            ++m_iTabId;
            const TSessionStatistics *statistics = session.hasData() ? &session.statistics : nullptr;
            auto made = std::make_unique<TChartTab>(
                m_iTabId, session, SessionTexts::Build(session.rSessionInfo, statistics, settings.DataOptions, iLNG),
                m_chartOptions, [&settings] { return settings.iLNG; });
            QTabWidget &pages = m_pages;
            // The unique_ptr still owns the tab until addTab has given it to the pages; an
            // exception before then deletes it.
            const int index = pages.addTab(made.get(), session.rSessionInfo.sShowTitle);
            tab = made.release();
            tab->chart()->ShowProfile(LoudnessProfiles::stationDefault(settings));
            pages.tabBar()->setTabButton(index, QTabBar::RightSide, closeButton(tab, iLNG));
            // The name follows the page count: a third page gives "tsChart3".
            tab->setObjectName(QStringLiteral("tsChart") + QString::number(pages.count()));
            // The tab's Export button takes a letter the window leaves free.
            Mnemonics::assign(*pages.window());
            connect(tab, &TChartTab::exportMenuRequested, this, &TChartTabs::openExportMenu);
        } catch (const std::exception &failure) {
            // A failure after addTab leaves that tab on the pages; it is returned below, and is
            // null if the failure came earlier.
            sFailure = ExceptionText::What(failure);
        }
    }
    if (!sFailure.isEmpty()) {
        ShowMessageDialog(&m_window, ExceptionText::Text(sFailure, iLNG), DialogSeam::TMsgDlgType::Error,
                          DialogSeam::mbOK, iLNG);
        return tab;
    }
    m_pages.setCurrentWidget(tab);
    tab->setFocus();
    // The tab stays open and active; the message only tells the operator that its chart has no
    // valid samples.
    if (!session.hasData())
        ShowMessageDialog(&m_window, Catalogue::Text(Catalogue::SessionHasNoValidData, iLNG),
                          DialogSeam::TMsgDlgType::Error, DialogSeam::mbOK, iLNG);
    return tab;
}

QList<TChartTab *> TChartTabs::chartTabs() const
{
    QList<TChartTab *> tabs;
    const QTabWidget &pages = m_pages;
    // Fixed pages are skipped by index, and qobject_cast skips any other widget.
    for (int i = kLastFixedPage + 1; i < pages.count(); ++i) {
        if (auto *tab = qobject_cast<TChartTab *>(pages.widget(i)))
            tabs << tab;
    }
    return tabs;
}

TChartTab *TChartTabs::activeChartTab() const
{
    const QTabWidget &pages = m_pages;
    return pages.currentIndex() > kLastFixedPage ? qobject_cast<TChartTab *>(pages.currentWidget()) : nullptr;
}

void TChartTabs::popTabCloseClick()
{
    // The page goes with everything on it: chart, button and the session copy.
    if (TChartTab *tab = activeChartTab())
        delete tab;
}

void TChartTabs::UpdateStrings(int iLNG)
{
    for (TChartTab *tab : chartTabs()) {
        tab->UpdateStrings(iLNG);
        // The index is looked up each time, because closing tabs shifts the indexes.
        const int index = m_pages.indexOf(tab);
        if (QWidget *close = m_pages.tabBar()->tabButton(index, QTabBar::RightSide))
            close->setToolTip(Catalogue::Text(Catalogue::CloseTab, iLNG));
    }
}

void TChartTabs::pageChanged(int index)
{
    // Timecode control belongs to logging; its dialog opens from the logging page only.
    m_menus.mnuTCControl->setEnabled(index == kPageLogging);
}

bool TChartTabs::eventFilter(QObject *watched, QEvent *event)
{
    QTabBar *bar = m_pages.tabBar();
    if (watched != bar)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // A right press selects the tab under the mouse, so the release below acts on it. All
            // right presses are swallowed, even those off any tab.
            const int index = bar->tabAt(mouse->position().toPoint());
            if (index >= 0)
                m_pages.setCurrentIndex(index);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The popup opens only over a chart tab, so the fixed pages never offer Close Tab.
            if (activeChartTab())
                m_menus.popTab->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TChartTabs::openExportMenu(TChartTab *tab)
{
    // A QPointer, so a tab deleted while the menu is open reads as null in exportChosen.
    m_exportTab = tab;
    QMenu *menu = m_menus.popExportChart;
    const QToolButton *button = tab->btnChartExport();
    // Under the button, its right edge near the button's right edge.
    const QPoint at = button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height()));
    menu->popup(at);
}

void TChartTabs::exportChosen(TChartExport kind)
{
    // Falls back to the active tab when no Export button set the tab, or the tab has since been
    // deleted.
    TChartTab *tab = m_exportTab ? m_exportTab.data() : activeChartTab();
    // Cleared so a later entry chosen by another route does not reuse this tab.
    m_exportTab.clear();
    if (tab)
        emit chartExportRequested(tab, kind);
}
