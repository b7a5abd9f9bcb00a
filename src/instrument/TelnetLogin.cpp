#include "instrument/TelnetLogin.h"

#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"

#include <QElapsedTimer>

namespace {

// The judgement once the banner has come and the refusal wait is over or cut short by
// the link closing: a link still open is logged in, a closed one refused the login.
std::optional<TBannerFields> bannerOfOpenLink(const TelnetClient &Telnet, const NetworkLogin &Login)
{
    if (!Telnet.isConnected())
        return std::nullopt;
    return Banner::ExtractBanner(Login.RXData());
}

} // namespace

std::optional<TBannerFields> JudgeCompletedLogin(const TelnetClient &Telnet, const NetworkLogin &Login,
                                                 const std::function<void()> &waitStep,
                                                 std::chrono::milliseconds refusalWait)
{
    QElapsedTimer waited;
    waited.start();
    do
        waitStep();
    while (Telnet.isConnected() && waited.elapsed() < refusalWait.count());
    return bannerOfOpenLink(Telnet, Login);
}

TelnetLogin::TelnetLogin(TelnetClient &Telnet, NetworkLogin &Login, QObject *parent)
    : QObject(parent)
    , m_telnet(Telnet)
    , m_login(Login)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        switch (m_phase) {
        case Phase::LoggingIn:
            finish(tlNoResponse);
            break;
        case Phase::Judging:
            judge();
            break;
        case Phase::Reporting:
            m_phase = Phase::Idle;
            emit finished(m_iResult, m_rInstrument, m_sFailure);
            break;
        case Phase::Idle:
            break;
        }
    });
}

void TelnetLogin::setWaits(std::chrono::milliseconds loginWait, std::chrono::milliseconds refusalWait)
{
    m_loginWait = loginWait;
    m_refusalWait = refusalWait;
}

bool TelnetLogin::start(const TInstrumentInfo &rInstrument)
{
    if (isRunning())
        return false;
    m_rInstrument = rInstrument;
    m_sFailure.clear();
    m_bOwnConnection = !m_telnet.isConnected();
    if (!m_bOwnConnection) {
        // Someone else's connection, not to be touched.
        m_iResult = tlNoResponse;
        m_phase = Phase::Reporting;
        m_timer.start(0);
        return true;
    }
    m_phase = Phase::LoggingIn;
    m_watches = {
        connect(&m_login, &NetworkLogin::loginCompleted, this, &TelnetLogin::onLoginCompleted),
        connect(&m_telnet, &TelnetClient::connectFailed, this, &TelnetLogin::onConnectFailed),
    };
    m_timer.start(m_loginWait);
    m_login.StartLogin(rInstrument.sUserName, rInstrument.sPassword);
    m_telnet.connectToHost(rInstrument.sHostName, rInstrument.iPort);
    return true;
}

void TelnetLogin::cancel()
{
    if (!isRunning())
        return;
    stopWatching();
    m_timer.stop();
    m_phase = Phase::Idle;
    if (m_bOwnConnection) {
        m_telnet.abort();
        m_login.SetRXData(QStringLiteral(" "));
    }
}

void TelnetLogin::onLoginCompleted()
{
    if (m_phase != Phase::LoggingIn)
        return;
    // A refusing instrument closes the link right after its banner; one still open
    // after the refusal wait has logged the operator in.
    m_phase = Phase::Judging;
    if (!m_telnet.isConnected()) {
        judge();
        return;
    }
    m_watches.append(connect(&m_telnet, &TelnetClient::disconnected, this, &TelnetLogin::judge));
    m_timer.start(m_refusalWait);
}

void TelnetLogin::onConnectFailed(const QString &sMessage)
{
    if (m_phase != Phase::LoggingIn)
        return;
    m_sFailure = sMessage;
    finish(tlFailed);
}

void TelnetLogin::judge()
{
    if (m_phase != Phase::Judging)
        return;
    const std::optional<TBannerFields> banner = bannerOfOpenLink(m_telnet, m_login);
    if (!banner) {
        finish(tlRefused);
        return;
    }
    m_rInstrument.iSerialNo = banner->iSerialNo;
    m_rInstrument.sInstrumentName = banner->sUnitName;
    finish(tlLoggedIn);
}

void TelnetLogin::finish(int iResult)
{
    stopWatching();
    // A test that got no answer leaves nothing behind: a connection still being made
    // would complete later and send the tested credentials after the operator was
    // told "no response", and keep the next test from starting.
    if (iResult == tlNoResponse)
        m_telnet.abort();
    m_login.SetRXData(QStringLiteral(" "));
    m_iResult = iResult;
    m_phase = Phase::Reporting;
    m_timer.start(0);
}

void TelnetLogin::stopWatching()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
}
