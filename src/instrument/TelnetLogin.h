#pragma once

#include "core/SharedRecords.h"
#include "instrument/Banner.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class NetworkLogin;
class TelnetClient;

// Results of the main window's login test.
enum TTelnetLoginResult : int {
    tlNoResponse = 0, // no banner within the wait, or the client was busy
    tlLoggedIn = 1,   // banner received on a live connection
    tlRefused = 2,    // banner received, but the instrument closed the connection
    tlFailed = 3,     // the connection could not be made; the reason is in sFailure
};

// How long the login test waits for the banner.
inline constexpr std::chrono::milliseconds kTelnetLoginWait{10000};
// An instrument that refuses the credentials sends its banner and then closes the
// connection; a link still open this long after the banner is logged in.
inline constexpr std::chrono::milliseconds kLoginRefusalWait{500};

// Judges a login whose banner has come, for the login test and the logging worker
// alike: waitStep is called until the link closes or refusalWait has passed (it must
// let the client's events be handled, or sleep while they are handled on the
// client's thread). A link still open is logged in: the banner's serial number and
// unit name come back. A closed one refused the login: nothing comes back.
std::optional<TBannerFields> JudgeCompletedLogin(const TelnetClient &Telnet, const NetworkLogin &Login,
                                                 const std::function<void()> &waitStep,
                                                 std::chrono::milliseconds refusalWait = kLoginRefusalWait);

// The main window's login test, run on the thread of Telnet and Login: connects to
// the instrument of rInstrument, answers its prompts with its credentials and waits
// for the banner in rounds of 10 ms that let pending events run (so the data event
// is handled and the user interface stays painted). On success the serial number
// and the unit name from the banner are written into rInstrument. On tlFailed the
// caller shows sFailure to the operator. The caller disconnects the client
// afterwards and clears the completed login. The waits are shortened by tests only.
int TelnetLogin(TelnetClient &Telnet, NetworkLogin &Login, TInstrumentInfo &rInstrument, QString &sFailure,
                std::chrono::milliseconds loginWait = kTelnetLoginWait,
                std::chrono::milliseconds refusalWait = kLoginRefusalWait);
