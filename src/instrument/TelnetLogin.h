#pragma once

#include "instrument/Banner.h"
#include "settings/SharedRecords.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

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
    tlFailed = 3,     // the connection could not be made; the reason comes with the result
};

// How long the login test waits for the banner.
inline constexpr std::chrono::milliseconds kTelnetLoginWait{10000};
// An instrument that refuses the credentials sends its banner and then closes the
// connection; a link still open this long after the banner is logged in.
inline constexpr std::chrono::milliseconds kLoginRefusalWait{500};

// Judges a login whose banner has come, for the logging worker: waitStep is called
// until the link closes or refusalWait has passed (it must sleep while the client's
// events are handled on the client's thread). A link still open is logged in: the
// banner's serial number and unit name come back. A closed one refused the login:
// nothing comes back.
std::optional<TBannerFields> JudgeCompletedLogin(const TelnetClient &Telnet, const NetworkLogin &Login,
                                                 const std::function<void()> &waitStep,
                                                 std::chrono::milliseconds refusalWait = kLoginRefusalWait);

// The main window's login test, for the instrument dialogs: connects to an
// instrument, answers its prompts with its credentials and waits for the banner,
// all driven by the client's signals and timers on the thread of Telnet and Login,
// so that thread is never held and no nested event loop runs. The outcome arrives
// as finished, always from the event loop, never from within start().
//
// The caller disconnects the client afterwards (if still connected) and clears the
// completed login. The waits are shortened by tests only.
class TelnetLogin : public QObject
{
    Q_OBJECT

public:
    // Telnet and Login must outlive this object; it lives in their thread.
    TelnetLogin(TelnetClient &Telnet, NetworkLogin &Login, QObject *parent = nullptr);

    void setWaits(std::chrono::milliseconds loginWait, std::chrono::milliseconds refusalWait);

    // Starts the test of rInstrument; false, with nothing started, while a test runs.
    // A client that is already connected is left alone: the test gives no response.
    bool start(const TInstrumentInfo &rInstrument);
    bool isRunning() const { return m_phase != Phase::Idle; }
    // Ends a running test at once, its connection dropped; finished does not follow.
    void cancel();

signals:
    // rInstrument is the record given to start(); when logged in, its serial number
    // and instrument name come from the banner. On tlFailed sFailure is the client's
    // reason, to be shown to the operator.
    void finished(int iResult, const TInstrumentInfo &rInstrument, const QString &sFailure);

private:
    enum class Phase { Idle, LoggingIn, Judging, Reporting };

    void onLoginCompleted();
    void onConnectFailed(const QString &sMessage);
    void judge();
    void finish(int iResult);
    void stopWatching();

    TelnetClient &m_telnet;
    NetworkLogin &m_login;
    std::chrono::milliseconds m_loginWait = kTelnetLoginWait;
    std::chrono::milliseconds m_refusalWait = kLoginRefusalWait;

    Phase m_phase = Phase::Idle;
    // The test made the connection (the client was not connected before it).
    bool m_bOwnConnection = false;
    TInstrumentInfo m_rInstrument;
    int m_iResult = tlNoResponse;
    QString m_sFailure;
    // One timer for whichever wait the phase has: the banner, the refusal, or the
    // moment the outcome is reported.
    QTimer m_timer;
    QList<QMetaObject::Connection> m_watches;
};
