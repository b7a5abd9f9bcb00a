#pragma once

// The main window's menu bar and the popup menus of the chart tabs. Items keep their
// program names as object names; their texts are written by the main window.

class QAction;
class QMainWindow;
class QMenu;

struct TMainMenu
{
    // Builds the menus into the window's menu bar.
    explicit TMainMenu(QMainWindow &window);

    QMenu *mnuFiles;
    QAction *mnuInstrumentSelect; // Alt+I
    QAction *mnuDBSelect;         // Alt+D
    QAction *mnuExit;             // Alt+F4
    QMenu *mnuTools;
    QAction *mnuOptions;
    QAction *mnuTCControl; // Ctrl+T
    QMenu *mnuHelp;
    QAction *mnuLicense;
    QAction *mnuAbout;

    // Closing a chart tab, and exporting its chart.
    QMenu *popTab;
    QAction *popTabClose;
    QMenu *popExportChart;
    QAction *popExportToPDF;
    QAction *popExportToPDFFullPage;
    QAction *popCopyChartClipBrd;
};
