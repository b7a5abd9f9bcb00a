#pragma once

// The chart tabs of the main window's page control: btnChart makes a new tab with the
// chart of the loaded session (with its data filter), each tab's Export button opens
// the chart export menu, and the tab popup closes chart tabs. The first two pages,
// the logging page and the database page, are never chart tabs and never close.
//
// The chart exports themselves attach to chartExportRequested, which names the tab
// whose Export button opened the menu.

#include <QList>
#include <QObject>
#include <QPointer>

class TChartTab;
class TfrmMain;
struct TLoadedSession;

enum class TChartExport { PDF, PDFFullPage, Clipboard };

class TChartTabs : public QObject
{
    Q_OBJECT

public:
    explicit TChartTabs(TfrmMain &window);

    // btnChart: a chart tab of the session loaded on the database page.
    void btnChartClick();
    // A new chart tab of the session, made the active page. The window is disabled and
    // the wait indicator shown while it is built; without samples the tab is made all
    // the same and the operator told that the session holds no valid data.
    TChartTab *AddChart(const TLoadedSession &session);

    QList<TChartTab *> chartTabs() const;
    // The active page if it is a chart tab.
    TChartTab *activeChartTab() const;
    // The number of the last chart made; every chart takes the next.
    int iTabId() const { return m_iTabId; }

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

    TfrmMain &m_window;
    int m_iTabId = 0;
    // The tab whose Export button opened the export menu.
    QPointer<TChartTab> m_exportTab;
};
