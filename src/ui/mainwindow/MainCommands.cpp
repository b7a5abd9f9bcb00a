// The main window's commands: the menu entries that open its dialogs, and the logging
// page's buttons that connect, start, pause and stop. What the page shows of them is
// LiveView's; these decide what happens.

#include "ui/mainwindow/FormMain.h"

#include "capture/LoggingController.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/dialogs/BusyWindow.h"
#include "ui/dialogs/FormAbout.h"
#include "ui/dialogs/FormDBSelect.h"
#include "ui/dialogs/FormLicenses.h"
#include "ui/dialogs/FormSessionInfo.h"
#include "ui/dialogs/FormTCControl.h"
#include "ui/dialogs/FormWaitIndicator.h"
#include "ui/dialogs/LogWindow.h"
#include "ui/dialogs/instrument/FormInstrumentSelect.h"
#include "ui/mainwindow/LiveView.h"
#include "ui/pages/LoggingPage.h"

#include <QCheckBox>

using DialogSeam::TMsgDlgType;

void TfrmMain::mnuInstrumentSelectClick()
{
    m_frmInstrumentSelect->UpdateTexts(m_settings.iLNG);
    // The list is changed inside the window, whichever way it closes.
    m_frmInstrumentSelect->Run();
    writeSettings();
    RefreshInstrumentInfo();
}

void TfrmMain::mnuDBSelectClick()
{
    m_frmDBSelect->UpdateTexts(m_settings.iLNG);
    m_frmDBSelect->Run();
    writeSettings();
}

void TfrmMain::mnuTCControlClick()
{
    m_frmTCControl->UpdateTexts(m_settings.iLNG);
    if (m_frmTCControl->Run())
        writeSettings();
    RefreshInstrumentInfo();
}

void TfrmMain::mnuAboutClick()
{
    m_frmAbout->UpdateStrings(m_settings.iLNG);
    m_frmAbout->SetInstrumentInfo(m_controller->rInstrumentInfo());
    DialogSeam::execDialog(*m_frmAbout);
}

void TfrmMain::mnuLicenseClick()
{
    m_frmLicenses->UpdateStrings(m_settings.iLNG);
    DialogSeam::execDialog(*m_frmLicenses);
}

void TfrmMain::mnuShowLogClick()
{
    m_frmLog->refresh();
    DialogSeam::execDialog(*m_frmLog);
}

void TfrmMain::showWait(const QString &sText)
{
    BusyWindow::show(*m_frmWaitIndicator, sText, m_settings.iLNG);
}

bool TfrmMain::IsPauseAvailable() const
{
    return TLoggingController::IsPauseAvailable(m_controller->rInstrumentInfo());
}

void TfrmMain::btnConnectClick()
{
    TLoggingPage &page = *m_loggingPage;
    if (m_controller->hasWorker()) {
        // Sends the disconnect, forgets the worker, updates the last session and asks
        // for GUI state 2; the worker's own end arrives later as its reports.
        m_controller->disconnectWorker();
        page.showConnectButton(false);
        return;
    }
    if (m_settings.rActiveNetworkCFG.iPort == 0) {
        ShowMessage(Catalogue::Text(Catalogue::ChooseInstrumentFirst, m_settings.iLNG), TMsgDlgType::Information,
                    DialogSeam::mbOK);
        mnuInstrumentSelectClick();
        if (m_settings.rActiveNetworkCFG.iPort == 0)
            return;
    }
    if (!m_workerLauncher)
        return;
    // What the last connection showed goes: nothing of it may pass for this one's.
    m_liveView->clearConnection();
    SetMainGUI(gsConnecting);
    showWait(QString());
    // Enabled: connecting to an instrument that stalls is cancelled with it.
    page.showConnectButton(true);
    if (!m_workerLauncher(*m_controller, m_settings)) {
        m_frmWaitIndicator->CloseWait();
        SetMainGUI(gsNotConnected);
    }
}

void TfrmMain::btnStartLogClick()
{
    if (m_controller->bLoggingInProgress()) {
        m_controller->togglePause();
        return;
    }
    const bool bAsked = m_settings.bAskForSessionInfo;
    const bool bAccepted = !bAsked || m_frmSessionInfo->RunStartMode();
    // The connection may have ended while the dialog was open; its reports have shown
    // that, and why. Nothing can be started, and the window must not claim otherwise.
    if (!m_controller->hasWorker())
        return;
    m_loggingPage->sgSessionInfo->setEditable(m_settings.bAllowSessionInfoEdit);
    if (!bAccepted)
        return;

    SetMainGUI(gsLogging);
    TSessionInfo &session = m_controller->rSessionInfo();
    // Without the dialog the texts of the previous session stay.
    if (bAsked)
        m_frmSessionInfo->TakeSessionTexts(session);
    session.sTimeCodeStart.clear();
    session.sTimeCodeEnd.clear();
    if (session.sShowTitle.isEmpty())
        session.sShowTitle = Catalogue::Text(Catalogue::UnnamedSession, m_settings.iLNG);
    UpdateSGSessionInfo(session);
    m_controller->startLogging();
    RefreshInstrumentInfo();
}

void TfrmMain::btnStopLogClick()
{
    m_controller->stopLogging();
    m_loggingPage->setBlinking(false);
}

void TfrmMain::chkAutoStartClick()
{
    m_settings.TCCtrl.Enabled = m_loggingPage->chkAutoStart->isChecked();
    m_controller->reloadTimecodeControl();
}

void TfrmMain::RefreshInstrumentInfo()
{
    m_liveView->refreshInstrumentInfo();
}

void TfrmMain::UpdateSGSessionInfo(const TSessionInfo &session)
{
    m_liveView->showSessionTexts(session);
}

void TfrmMain::UpdateSGLoudnessSetup(const TSessionInfo &session)
{
    m_liveView->showConfiguration(session);
}

void TfrmMain::UpdateSGLoudnessData(const TLoudnessData &data)
{
    m_liveView->showLoudnessData(data);
}

void TfrmMain::RefreshChartLoggingSettings()
{
    m_liveView->refreshChartSettings();
}
