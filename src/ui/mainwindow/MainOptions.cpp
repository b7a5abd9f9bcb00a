// The main window's side of the Options dialog: opening it, following the settings it
// changed, and going back to the default settings.

#include "ui/mainwindow/FormMain.h"

#include "core/ApplicationLog.h"
#include "ui/charts/LiveChart.h"
#include "ui/dialogs/options/FormOptions.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/pages/DatabasePage.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTableView>

void TfrmMain::mnuOptionsClick()
{
    if (m_frmOptions->Run())
        writeSettings();
}

void TfrmMain::ShowTimecodeControlOption()
{
    const bool bOffered = m_settings.TCCtrl.OptionEnabled;
    m_menu->mnuTCControl->setVisible(bOffered);
    // Timecode control ends with the box that switched it.
    if (m_loggingPage->offerTimecodeControl(bOffered))
        chkAutoStartClick();
}

void TfrmMain::OptionsApplied()
{
    ShowTimecodeControlOption();
    UpdateGUIStrings();
    // The page was written anew; the session loaded on it stays loaded.
    m_sessionBrowser->ShowSelectionAgain();
    // The cells take their colours from the table rules as they are painted.
    m_databasePage->sgDBData->viewport()->update();
    // Until the first session the chart shows nothing the options could change.
    if (m_loggingPage->ChartLogging->legend->visible())
        RefreshChartLoggingSettings();
}

bool TfrmMain::RestoreDefaultSettings()
{
    // A file that was never written is as good as deleted.
    if (QFileInfo::exists(m_sINI) && !QFile::remove(m_sINI))
        return false;
    m_settings.ReadIni(m_sINI, int(QGuiApplication::screens().size()),
                       [this](LogLevel level, const QString &message) { m_log->AddLog(-1, level, message); });

    // The data filter dialog shows the default filter, and keeps it at close.
    m_sessionBrowser->RestoreFilterOptions();
    // The database and the instrument of the defaults: none.
    openLastDatabase();
    m_statusPanels->setText(2, QString());
    m_statusPanels->setText(3, QString());
    showActiveInstrumentPanels();
    m_loggingPage->chkAutoStart->setChecked(m_settings.TCCtrl.Enabled);
    OptionsApplied();
    return true;
}
