#include "instrument/TelnetLogin.h"

#include "instrument/Banner.h"
#include "instrument/NetworkLogin.h"
#include "instrument/TelnetClient.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr std::chrono::milliseconds kRound{10};

void runOneRound()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(static_cast<unsigned long>(kRound.count()));
}

} // namespace

int TelnetLogin(TelnetClient &Telnet, NetworkLogin &Login, TInstrumentInfo &rInstrument,
                QString &sFailure, std::chrono::milliseconds loginWait)
{
    if (Telnet.isConnected())
        return tlNoResponse;

    bool bFailed = false;
    const QMetaObject::Connection failureWatch =
        QObject::connect(&Telnet, &TelnetClient::connectFailed, &Telnet,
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
        // An instrument that refuses the login closes the connection right after the
        // banner; give that close one more round to be seen before judging.
        runOneRound();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (Telnet.isConnected()) {
            const TBannerFields banner = Banner::ExtractBanner(Login.RXData());
            rInstrument.iSerialNo = banner.iSerialNo;
            rInstrument.sInstrumentName = banner.sUnitName;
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
