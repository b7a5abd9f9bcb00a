#pragma once

// The chart tabs wired as the main window wires them, without the window: a page
// control whose first two pages stand where the logging and the database page are,
// the chart menus, the settings, the database page's loaded session and the wait
// indicator. The chart exports answer the tabs' export menu and write their log lines
// into a log, as in the window.

#include "core/ApplicationLog.h"
#include "settings/SettingsFile.h"
#include "store/LoadedSession.h"
#include "ui/charts/ChartTabs.h"
#include "ui/commands/ExportCommands.h"
#include "ui/dialogs/FormWaitIndicator.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

struct ChartTabsRig
{
    ChartTabsRig()
    {
        window.resize(1000, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(pages);
        pages->addTab(new QWidget, QStringLiteral("Logging"));
        pages->addTab(new QWidget, QStringLiteral("Database"));
        menus.popTab = new QMenu(&window);
        menus.popTabClose = menus.popTab->addAction(QStringLiteral("Close"));
        menus.popExportChart = new QMenu(&window);
        menus.popExportToPDF = menus.popExportChart->addAction(QStringLiteral("PDF"));
        menus.popExportToPDFFullPage = menus.popExportChart->addAction(QStringLiteral("PDF, full page"));
        menus.popCopyChartClipBrd = menus.popExportChart->addAction(QStringLiteral("Clipboard"));
        menus.mnuTCControl = new QAction(&window);
        tabs = new TChartTabs(window, *pages, menus, settings, loaded, *waitIndicator);
        exports = new TExportCommands(window, *waitIndicator, loaded, settings, &window);
        QObject::connect(tabs, &TChartTabs::chartExportRequested, exports, &TExportCommands::ChartExportChosen);
        QObject::connect(exports, &TExportCommands::logMessage, &log,
                         [this](LogLevel level, const QString &sMessage) { log.AddLog(-1, level, sMessage); });
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
    }

    ApplicationLog log;
    TSettings settings;
    TLoadedSession loaded;
    QWidget window;
    QTabWidget *pages = new QTabWidget(&window);
    TfrmWaitIndicator *waitIndicator = new TfrmWaitIndicator(&window);
    TChartTabMenus menus;
    TChartTabs *tabs = nullptr;
    TExportCommands *exports = nullptr;
};
