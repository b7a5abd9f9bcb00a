#pragma once

// Runs the main window's login test to its end and gives its outcome as the login
// test of the instrument dialogs sees it.

#include "instrument/TelnetLogin.h"

#include <QTest>

#include <chrono>

// The result (a TTelnetLoginResult), or -1 when the test could not start or never
// reported. record is replaced by the record that came with the result.
inline int RunTelnetLogin(TelnetClient &telnet, NetworkLogin &login, TInstrumentInfo &record, QString &sFailure,
                          std::chrono::milliseconds loginWait)
{
    TelnetLogin test(telnet, login);
    test.setWaits(loginWait, kLoginRefusalWait);
    int iResult = -1;
    QObject::connect(&test, &TelnetLogin::finished,
                     [&](int iFinished, const TInstrumentInfo &tested, const QString &sReason) {
                         iResult = iFinished;
                         record = tested;
                         sFailure = sReason;
                     });
    if (!test.start(record))
        return -1;
    // Its own waits end it; the margin is for a loaded machine.
    if (!QTest::qWaitFor([&] { return iResult >= 0; }, int(loginWait.count() + kLoginRefusalWait.count()) + 5000))
        return -1;
    return iResult;
}
