#include "instrument/TelnetLogin.h"

#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr std::chrono::milliseconds kRound{10};

void runOneRound()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(static_cast<unsigned long>(kRound.count()));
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
    if (!Telnet.isConnected())
        return std::nullopt;
    return Banner::ExtractBanner(Login.RXData());
}

int TelnetLogin(TelnetClient &Telnet, NetworkLogin &Login, TInstrumentInfo &rInstrument, QString &sFailure,
                std::chrono::milliseconds loginWait, std::chrono::milliseconds refusalWait)
{
    if (Telnet.isConnected())
        return tlNoResponse;

    bool bFailed = false;
    const QMetaObject::Connection failureWatch = QObject::connect(&Telnet, &TelnetClient::connectFailed, &Telnet,
                                                                  [&](const QString &sMessage) {
                                                                      bFailed = true;
                                                                      sFailure = sMessage;
                                                                  });

    Login.StartLogin(rInstrument.sUserName, rInstrument.sPassword);
    Telnet.connectToHost(rInstrument.sHostName, rInstrument.iPort);

    const auto iRounds = loginWait / kRound;
    for (auto i = decltype(iRounds){0}; i < iRounds && !Login.LoginComplete() && !bFailed; ++i)
        runOneRound();
    QObject::disconnect(failureWatch);

    if (bFailed)
        return tlFailed;

    int iResult = tlNoResponse;
    if (Login.LoginComplete()) {
        if (const std::optional<TBannerFields> banner = JudgeCompletedLogin(Telnet, Login, runOneRound, refusalWait)) {
            rInstrument.iSerialNo = banner->iSerialNo;
            rInstrument.sInstrumentName = banner->sUnitName;
            iResult = tlLoggedIn;
        } else {
            iResult = tlRefused;
        }
    }
    // A test that got no answer leaves nothing behind: a connection still being made
    // would complete later and send the tested credentials after the operator was
    // told "no response", and keep the next test from starting.
    if (iResult == tlNoResponse)
        Telnet.abort();
    Login.SetRXData(QStringLiteral(" "));
    return iResult;
}
