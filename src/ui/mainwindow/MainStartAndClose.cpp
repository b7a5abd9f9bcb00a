// The main window's start and its close. At the start it reads the settings file,
// takes its place on the screen, opens the database it remembers and tells the
// operator what needs an answer; at the close it ends logging (waiting for the session
// being logged, when the operator agreed), stores every sample and writes the settings.
// The window's settings are written from here alone.

#include "ui/mainwindow/FormMain.h"

#include "capture/LoggingController.h"
#include "core/ApplicationLog.h"
#include "instrument/InstrumentInfoRows.h"
#include "seal/StationKey.h"
#include "settings/SettingsWriter.h"
#include "settings/StoredPasswords.h"
#include "text/CatalogueRows.h"
#include "text/MessageCatalogue.h"
#include "ui/mainwindow/CloseWait.h"
#include "ui/mainwindow/StatusBarPanels.h"
#include "ui/mainwindow/StoreChoice.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/pages/LoggingPage.h"
#include "ui/pages/SessionBrowser.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QTabWidget>

using DialogSeam::TMsgDlgType;

namespace {

constexpr int kPageLogging = 0;
constexpr int kPageDatabase = 1;

int monitorCount()
{
    return int(QGuiApplication::screens().size());
}

// Restores the cursor however the operation ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    FormShow();
}

void TfrmMain::FormShow()
{
    const auto logSink = [this](LogLevel level, const QString &message) { m_log->AddLog(-1, level, message); };
    if (!m_settings.ReadIni(m_sINI, monitorCount(), logSink)) {
        // The damaged file is kept as the backup; the defaults take over.
        if (m_settings.RecoverFromFailedRead(m_sINI, monitorCount(), logSink))
            UpdateGUIStrings();
    }
    // The passwords kept in the secret store arrive while the window shows.
    m_storedPasswords->fetch();
    m_sessionBrowser->RestoreFilterOptions();
    applyWindowGeometry();
    openLastDatabase();
    showActiveInstrumentPanels();
    // Every seal is signed with the station key: one that cannot be made or is refused
    // is told now, not found out when a session verifies unsigned.
    if (!StationKey::open(StationKey::defaultFolder(), m_sStationKeyError).isValid())
        m_log->AddLog(-1, LogLevel::Error, m_sStationKeyError);
    else
        m_sStationKeyError.clear();

    m_loggingPage->chkAutoStart->setChecked(m_settings.TCCtrl.Enabled);
    ShowTimecodeControlOption();

    // Runs once the window is on screen.
    QMetaObject::invokeMethod(this, &TfrmMain::StartUpMessage, Qt::QueuedConnection);
    UpdateGUIStrings();
}

void TfrmMain::applyWindowGeometry()
{
    WindowPlacement::Restore(*this, m_settings.rWindow);
    if (m_settings.iActivePage == kPageLogging || m_settings.iActivePage == kPageDatabase)
        m_PageCtrl->setCurrentIndex(m_settings.iActivePage);
}

void TfrmMain::openLastDatabase()
{
    m_bShowDBSelectWindow = m_storeChoice->openRemembered();
}

void TfrmMain::showActiveInstrumentPanels()
{
    const TInstrumentInfo &active = m_settings.rActiveNetworkCFG;
    if (!active.bValid)
        return;
    if (active.iSerialNo != 0)
        m_statusPanels->setText(2, QString::number(active.iSerialNo));
    m_statusPanels->setText(3, active.sHostName);
}

void TfrmMain::showInstrumentPanels()
{
    m_statusPanels->setText(3, InstrumentPanelText(m_settings.rActiveNetworkCFG));
    RefreshInstrumentInfo();
}

void TfrmMain::StartUpMessage()
{
    if (!m_sStationKeyError.isEmpty()) {
        ShowMessage(tr("Sessions logged now cannot be signed: %1").arg(m_sStationKeyError), TMsgDlgType::Warning,
                    DialogSeam::mbOK);
    }
    if (m_bShowDBSelectWindow) {
        ShowMessage(Catalogue::Text(Catalogue::ChooseDatabaseFirst, m_settings.iLNG), TMsgDlgType::Information,
                    DialogSeam::mbOK);
        mnuDBSelectClick();
    }
    emit startUpCompleted();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (m_bClosed) {
        event->accept();
        return;
    }
    // Closing already waits for the end of the session and completes by itself.
    if (m_closeWait->isWaiting()) {
        event->ignore();
        return;
    }
    // A session being loaded is read by another thread; the window waits for it.
    if (m_sessionBrowser->isLoading() || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    m_bClosed = true;
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    if (m_bCloseConfirmed || !m_controller->bLoggingInProgress())
        return true;
    // Closing ends the session being logged, which an Enter pressed too quickly must
    // not do: the question defaults to No.
    if (ShowMessage(Catalogue::Text(Catalogue::QuitWhileLogging, m_settings.iLNG), TMsgDlgType::Confirmation,
                    DialogSeam::mbYes | DialogSeam::mbNo, DialogSeam::mbNo)
        != DialogSeam::mbYes)
        return false;

    m_bCloseConfirmed = true;
    btnStopLogClick();
    // The worker's reports are handled while the question is open: the session may
    // have ended by now.
    if (!m_controller->bLoggingInProgress())
        return true;
    // The worker's reports arrive through the event loop, so the close is completed
    // later (CloseWait): when the session is ended and stored (a worker told to stop
    // goes back to its ready state rather than closing, and the disconnect follows on
    // close), when the worker has closed, or when the close wait is over.
    m_closeWait->start();
    return false;
}

void TfrmMain::FormClose()
{
    const WaitCursor cursor;
    m_controller->disconnectWorker();
    m_controller->closeMessageSocket();
    // Every sample is stored, or written to a recovery file the operator is told of.
    m_controller->finishStorage();

    if (isMaximized()) {
        // The place and size stay as the file holds them, for when it is restored.
        m_settings.rWindow.bMaximized = true;
    } else {
        const QRect g = geometry();
        m_settings.rWindow = TWindowGeometry{g.x(), g.y(), g.width(), g.height(), false};
    }
    m_settings.TCCtrl.Enabled = m_loggingPage->chkAutoStart->isChecked() && m_settings.TCCtrl.OptionEnabled;
    m_settings.rFilterOptions = m_sessionBrowser->dataFilterOptions();
    // Nobody is left to answer a secret store that asks (to make a keyring, say): the
    // passwords it has not taken yet stay enciphered in the file.
    m_storedPasswords->closeStore();
    // Written once the window has gone, so closing does not wait for it.
    writeSettings();
}

void TfrmMain::writeSettings()
{
    m_settingsWriter->write(m_settings, m_sINI, monitorCount(), m_PageCtrl->currentIndex());
}

void TfrmMain::SettingsWriteFailed()
{
    if (m_bClosed)
        return;
    ShowMessage(tr("The settings could not be written to %1.\n\nThe changes stay in effect while the program runs, "
                   "and the file is written again at the next change of the settings and when the program closes.")
                    .arg(QDir::toNativeSeparators(m_sINI)),
                TMsgDlgType::Warning, DialogSeam::mbOK);
}
