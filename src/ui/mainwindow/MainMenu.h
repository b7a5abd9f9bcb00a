#pragma once

// The main window's menu bar and the popup menus of the chart tabs. Items keep their
// program names as object names; retranslate() writes their texts.

class QAction;
class QMainWindow;
class QMenu;
class QString;

struct TMainMenu
{
    // Builds the menus into the window's menu bar.
    explicit TMainMenu(QMainWindow &window);

    // A menu-bar title that Alt and its first letter open.
    static QString Title(const QString &sText);

    // Every menu title and item in the language.
    void retranslate(int iLNG);

    QMenu *mnuFiles;
    QAction *mnuInstrumentSelect; // Alt+I
    QAction *mnuDBSelect;         // Alt+D
    QAction *mnuExit;             // Ctrl+Q, Alt+F4
    QMenu *mnuTools;
    QAction *mnuOptions;
    QAction *mnuTCControl; // Ctrl+T
    QMenu *mnuHelp;
    QAction *mnuLicense;
    QAction *mnuShowLog;
    QAction *mnuAbout; // F1

    // Closing a chart tab (Ctrl+W, anywhere in the window), and exporting its chart.
    QMenu *popTab;
    QAction *popTabClose;
    QMenu *popExportChart;
    QAction *popExportToPDF;
    QAction *popExportToPDFFullPage;
    QAction *popCopyChartClipBrd;
};
