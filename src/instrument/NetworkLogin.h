#pragma once

#include "instrument/ReceiveBuffer.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

class TelnetClient;

// The login dialogue with a network instrument and the receive state it fills.
//
// After the TCP connection the instrument prompts for the user name ("login: ") and
// the password ("Password: "), then sends a banner with "Unit Name" in it. Each
// delivery of the client is examined on its own: one that ends with a prompt (in
// any letter case) is answered with the credential as a line; one that contains
// "UNIT NAME" completes the login and becomes the login text. Every other delivery,
// and every delivery after the login, goes to the receive buffer, whose owner (the
// login test or the logging worker) takes the completed lines.
//
// Each answer is framed by two pauses of 250 ms, which give the instrument time to
// settle. Sleeping in the data event would freeze the thread that delivers the data
// (the user-interface thread); running a nested event loop there would let the next
// delivery be handled inside the current one. So a prompt starts a timed answer
// instead: 250 ms later the buffers are flushed and the credential sent, and 250 ms
// after that the answer is over. Deliveries that arrive meanwhile are held back and
// handled as one delivery when the answer is over, which is what they would have
// been had the data event blocked. Waiting for the login to complete is left to the
// caller: the main window's login test follows loginCompleted, the logging worker
// sleeps on its own thread and polls LoginComplete.
//
// The object lives in the thread of its client, where StartLogin and the data event
// run. LoginComplete, RXData, SetRXData and FlushBuffers may be called from any
// thread, as may everything of the receive buffer.
class NetworkLogin : public QObject
{
    Q_OBJECT

public:
    // The client's deliveries are routed to TelnetDataAvailable, and the answers
    // are written through it. The client and the buffer must outlive this object.
    NetworkLogin(TelnetClient &Telnet, TReceiveBuffer &rxBuffer, QObject *parent = nullptr);

    // Prepares a new login with these credentials: the buffers are flushed, the
    // login text is one space, the login is not complete, and an answer still
    // pending from an earlier connection is dropped.
    void StartLogin(const QString &sUserName, const QString &sPassword);

    bool LoginComplete() const { return bLoginComplete.load(); }
    // Forgets a completed login once the caller has finished with the connection.
    void ClearLoginComplete() { bLoginComplete = false; }

    // The data event for one delivery of the client.
    void TelnetDataAvailable(const QString &sChunk);

    // Forgets everything received and not yet taken.
    void FlushBuffers();

    // The login text after a completed login.
    QString RXData() const;
    void SetRXData(const QString &sText);

signals:
    // The banner has come; LoginComplete() is true and RXData() holds the login text.
    void loginCompleted();

private:
    enum class AnswerPhase { None, BeforeAnswer, AfterAnswer };

    void startAnswer(const QString &sAnswer);
    void onAnswerTimer();

    TelnetClient &m_telnet;
    QString m_sUserName;
    QString m_sPassword;

    QTimer m_answerTimer;
    AnswerPhase m_answerPhase = AnswerPhase::None;
    QString m_sAnswer;
    QString m_sHeldBack; // deliveries that arrived while an answer was under way

    TReceiveBuffer &m_rx;
    std::atomic_bool bLoginComplete{false};
    mutable QMutex m_rxDataLock;
    QString sRXData;
};
