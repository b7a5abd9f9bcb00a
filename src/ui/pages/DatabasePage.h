#pragma once

// The controls of the database page, laid out: the session list on the left, the
// buttons above, the session's information, configuration and statistics grids and
// the grid of its samples. The grids are views over item models that the session
// browser fills; the popup menus hang on the list and the export button. The page
// follows the window's GUI states and language itself.

#include "ui/widgets/InformationGrid.h"
#include "ui/widgets/StringGrid.h"

#include <QWidget>

class QLabel;
class SealMark;
class SessionEditList;
class QMenu;
class QVBoxLayout;
class QAction;
class TSessionDataModel;
class TSessionListModel;
class QTableView;
class QToolButton;
struct TDataOptions;
struct TTableColorOptions;

class TDatabasePage : public QWidget
{
    Q_OBJECT

public:
    explicit TDatabasePage(QWidget *parent = nullptr);

    // Enables and disables its controls for a GUI state of the window: the data
    // commands for gsNoSessionData and gsSessionData, the commands and grids for
    // gsNoDatabase and gsDatabaseOpen. Other states leave the page as it is.
    void applyState(int iState);
    // While a statement of the session browser is under way, the commands that would
    // ask the store for another (refresh, filter) are disabled, whatever the state.
    void setSessionCommandsBusy(bool bBusy);
    // Every caption, label and grid title in the language; the statistics rows and the
    // data columns follow the chosen fields, the integrated value its colour rules.
    // The samples shown go until a session is loaded again.
    void retranslate(int iLNG, const TDataOptions &dataOptions, const TTableColorOptions &intColors);

    QToolButton *btnRefreshSessions;
    QToolButton *btnSortSessions;
    QToolButton *btnFilterData;
    QToolButton *btnChart;
    QToolButton *btnExport;
    // What the active session filter and data filter leave out, above the data grid;
    // hidden when no filter narrows what is shown.
    QLabel *lblFilterState;
    // What checking the loaded session against its seal found.
    SealMark *lblSeal;

    // Seven columns; only column 0 (the title) is shown, the others carry the date,
    // report id, full title, number and timecodes for drawing, hints and actions.
    QTableView *sgSessions;
    // 2 x 8: title, then the session's texts and timecodes; the notes take the rest.
    InformationGrid *sgDBSessionInfo;
    // 2 x 12: instrument type and the loudness configuration.
    InformationGrid *sgDBLoudnessConfig;
    // 3 x 12: label, value and timecode of each statistic.
    InformationGrid *sgDBLoudnessMax;
    // Under the grids: the selected session's edits since it was sealed.
    SessionEditList *sessionEdits;
    // One column per shown field, one row per sample.
    QTableView *sgDBData;
    // The session's grids, the filter state and the data grid, top to bottom; what
    // the browser shows of a session beside them goes in under the grids.
    QVBoxLayout *detail;

    // What the two tables show: the sessions of the database and the samples of the
    // loaded session.
    TSessionListModel *sessionList;
    TSessionDataModel *sessionData;

    QMenu *popSessions;
    QAction *popSessionRefresh;
    QAction *popSessionFilter;
    QAction *popSessionInfoEdit;
    // Seals the loaded session when it has no seal yet, marked "sealed later".
    QAction *popSessionSeal;
    QAction *popSessionDelete;

    QMenu *popExport;
    QAction *popExportPDF;
    // Never shown or enabled; kept so the menu's entries keep their places.
    QAction *popExportODS;
    QAction *popExportCSV;

private:
    void makeButtonsAndMarks();
    void makeSessionList();
    void makeDetailGrids();
    void makeDataGrid();
    void layOut();
    void makeSessionMenu();
    void makeExportMenu();
    void enableSessionCommands();

    bool m_bDatabaseOpen = true;
    bool m_bSessionCommandsBusy = false;
};
