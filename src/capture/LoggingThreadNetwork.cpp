// The logging worker's network link: the Telnet connection and its login, the text
// commands sent over it, and the calls the worker makes on the user-interface thread,
// where the Telnet client lives.

#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/InstrumentCommandCodes.h"
#include "capture/WorkerFailureText.h"
#include "capture/WorkerWaits.h"
#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSemaphore>

#include <memory>

using namespace InstrumentCommandCodes;
using WorkerWaits::rounds;
using WorkerWaits::sleepFor;

namespace {

// How often the worker looks whether a refusing instrument has closed the link.
constexpr std::chrono::milliseconds kRefusalPoll{10};

} // namespace

bool TLoggingThread::connectNetworkInstrument()
{
    const bool ok = connectNetwork();
    if (ok) {
        // All a network instrument tells of itself is its banner.
        TUDPInstrumentInfo identity;
        identity.sTypeName = sInstrumentName;
        identity.iSerialNo = iSerialNumber;
        sendDatagram(Datagram::Identity, Datagram::identityPayload(identity));
    }
    return ok;
}

bool TLoggingThread::connectNetwork()
{
    const Login result = Telnet->isConnected() ? Login::NoResponse : logIn();
    switch (result) {
    case Login::Ok:
        transition(Connecting, Ready);
        report(ThreadReport::Connected);
        SendTextCommand(kTextStop, false);
        SendTextCommand(kTextStop, false);
        return true;
    case Login::Refused:
        setState(Closing);
        report(ThreadReport::LoginRefused);
        sendLog(LogLevel::Warning, QStringLiteral("Incorrect instrument username or password."));
        return false;
    case Login::Left:
        // The operator has left this connection: nothing to report about it.
        return false;
    case Login::NoResponse:
        break;
    }
    report(ThreadReport::NoLoginResponse);
    sendLog(LogLevel::Warning, QStringLiteral("Instrument is not responding to login request."));
    setState(Closing);
    return false;
}

TLoggingThread::Login TLoggingThread::logIn()
{
    {
        const QMutexLocker lock(&m_failureLock);
        m_bConnectFailed = false;
        m_sConnectFailure.clear();
    }
    const TInstrumentInfo cfg = rActiveNetworkCFG;
    callOnUiThread([this, cfg] {
        m_login->StartLogin(cfg.sUserName, cfg.sPassword);
        Telnet->connectToHost(cfg.sHostName, cfg.iPort);
    });
    // A disconnect (or the window closing) ends the wait at once.
    QElapsedTimer waited;
    waited.start();
    while (!m_login->LoginComplete() && !connectFailed() && state() != Closing
           && waited.elapsed() < m_timings.loginWait.count())
        waitForWake(m_timings.loginPoll);
    if (state() == Closing) {
        disconnectTelnet();
        return Login::Left;
    }
    return judgeLogin();
}

TLoggingThread::Login TLoggingThread::judgeLogin()
{
    Login result = Login::NoResponse;
    const bool failed = !m_login->LoginComplete() && connectFailed();
    std::optional<TBannerFields> banner;
    if (m_login->LoginComplete()) {
        // The client's events run on the window's thread; this one only waits.
        banner = JudgeCompletedLogin(
            *Telnet, *m_login, [] { sleepFor(kRefusalPoll); }, m_timings.loginRefusalWait);
        result = banner ? Login::Ok : Login::Refused;
    } else if (failed) {
        QString sFailure;
        {
            const QMutexLocker lock(&m_failureLock);
            sFailure = m_sConnectFailure;
        }
        sendLog(LogLevel::Error, WorkerFailureText::of(QStringLiteral("ConnectionError"), sFailure));
    }
    if (banner) {
        iSerialNumber = banner->iSerialNo;
        sInstrumentName = banner->sUnitName;
    }
    m_login->SetRXData(QStringLiteral(" "));
    return result;
}

bool TLoggingThread::connectFailed()
{
    const QMutexLocker lock(&m_failureLock);
    return m_bConnectFailed;
}

bool TLoggingThread::sendTelnetCommand(const QString &sText, bool bWantReply, QString *sReply)
{
    if (!Telnet->isConnected())
        return false;
    const QString sLine = sText + QStringLiteral("\r");
    if (!callOnUiThread([this, sLine] { Telnet->sendText(sLine); }))
        return false;
    if (!bWantReply)
        return true;
    const int polls = rounds(m_timings.replyWait, m_timings.replyPoll);
    for (int poll = 0; poll < polls && state() != Closing; ++poll) {
        if (m_rx.hasCompleteText()) {
            // What came after the reply (the initialization line after the start
            // command's "OK"), in its chunk or in one of its own, is the next line, not
            // part of the reply.
            const QString sLine = m_rx.takeFirstLine();
            if (sReply)
                *sReply = sLine;
            return true;
        }
        sleepFor(m_timings.replyPoll);
    }
    return false;
}

bool TLoggingThread::callOnUiThread(const std::function<void()> &work)
{
    if (m_bAbandoned)
        return false;
    const auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        this,
        [work, done] {
            work();
            done->release();
        },
        Qt::QueuedConnection);
    // A destructor that waits for this thread keeps the user-interface thread from
    // ever running the work; it marks the worker abandoned first.
    while (!done->tryAcquire(1, 50)) {
        if (m_bAbandoned)
            return false;
    }
    return true;
}

void TLoggingThread::disconnectTelnet()
{
    callOnUiThread([this] { Telnet->disconnectFromHost(); });
}
