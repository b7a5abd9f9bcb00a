#pragma once

// The chart tabs of the window's page control: btnChart makes a new tab with the
// chart of the loaded session (with its data filter), each tab's Export button opens
// the chart export menu, and the button on a chart tab or the tab popup closes it. The first two pages,
// the logging page and the database page, are never chart tabs and never close.
//
// The chart exports themselves attach to chartExportRequested, which names the tab
// whose Export button opened the menu. The window it is given is disabled while a
// chart is built and owns the messages. It reads the settings and changes only the
// chart options, which the charts' legends switch.

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class TChartTab;
class TfrmWaitIndicator;
struct TChartOptions;
struct TLoadedSession;
struct TSettings;

// The window's menus the chart tabs work with.
struct TChartTabMenus
{
    // Closing a chart tab.
    QMenu *popTab = nullptr;
    QAction *popTabClose = nullptr;
    // Exporting a tab's chart.
    QMenu *popExportChart = nullptr;
    QAction *popExportToPDF = nullptr;
    QAction *popExportToPDFFullPage = nullptr;
    QAction *popCopyChartClipBrd = nullptr;
    // Timecode control, usable on the logging page only.
    QAction *mnuTCControl = nullptr;
};

enum class TChartExport { PDF, PDFFullPage, Clipboard };

class TChartTabs : public QObject
{
    Q_OBJECT

public:
    // `pages` holds the logging and the database page first; `loaded` is the session
    // of the database page. Of the settings only the chart options change.
    TChartTabs(QWidget &window, QTabWidget &pages, const TChartTabMenus &menus, TSettings &settings,
               const TLoadedSession &loaded, TfrmWaitIndicator &waitIndicator);

    // btnChart: a chart tab of the session loaded on the database page.
    void btnChartClick();
    // A new chart tab of the session, made the active page. The window is disabled and
    // the wait indicator shown while it is built; without samples the tab is made all
    // the same and the operator told that the session holds no valid data. A session
    // (by its report id, with the same data filter) whose chart is open already gets no
    // second tab: its tab is made the active page and returned.
    TChartTab *AddChart(const TLoadedSession &session);

    QList<TChartTab *> chartTabs() const;
    // The open tab charting the session's samples, or null.
    TChartTab *openChartOf(const TLoadedSession &session) const;
    // The active page if it is a chart tab.
    TChartTab *activeChartTab() const;
    // popTabClose: closes the active page, only when it is a chart tab.
    void popTabCloseClick();

    // The captions on the chart tabs in the language.
    void UpdateStrings(int iLNG);

signals:
    // An entry of the chart export menu was chosen for the chart of the tab.
    void chartExportRequested(TChartTab *tab, TChartExport kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pageChanged(int index);
    void openExportMenu(TChartTab *tab);
    void exportChosen(TChartExport kind);

    QWidget &m_window;
    QTabWidget &m_pages;
    TChartTabMenus m_menus;
    const TSettings &m_settings;
    // The settings' chart options, which the charts' legends switch.
    TChartOptions &m_chartOptions;
    const TLoadedSession &m_loaded;
    TfrmWaitIndicator &m_waitIndicator;
    int m_iTabId = 0;
    // The tab whose Export button opened the export menu.
    QPointer<TChartTab> m_exportTab;
};
