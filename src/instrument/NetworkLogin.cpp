/*
 * Drives the login dialogue through a single-shot timer. Each prompt starts an answer, and the
 * timer fires twice per answer: once to flush and send the credential, and once to end the answer.
 * m_answerPhase is the state the two handlers share. While it is not None, deliveries collect in
 * m_sHeldBack and are replayed when the answer ends. The login text is read under a mutex so that
 * other threads can fetch it.
 */
#include "instrument/NetworkLogin.h"

#include "instrument/TelnetClient.h"

#include <QMutexLocker>

#include <utility>

namespace {

constexpr int kAnswerPauseMs = 250;

} // namespace

NetworkLogin::NetworkLogin(TelnetClient &Telnet, TReceiveBuffer &rxBuffer, QObject *parent)
    : QObject(parent)
    , m_telnet(Telnet)
    , m_answerTimer(this)
    , m_rx(rxBuffer)
{
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kAnswerPauseMs);
    connect(&m_answerTimer, &QTimer::timeout, this, &NetworkLogin::onAnswerTimer);
    connect(&m_telnet, &TelnetClient::textReceived, this, &NetworkLogin::TelnetDataAvailable);
}

void NetworkLogin::StartLogin(const QString &sUserName, const QString &sPassword)
{
    // Stopping the timer first keeps an answer pending from an earlier connection from firing into
    // the new one.
    m_answerTimer.stop();
    m_answerPhase = AnswerPhase::None;
    m_sAnswer.clear();
    m_sHeldBack.clear();
    m_sUserName = sUserName;
    m_sPassword = sPassword;
    bLoginComplete = false;
    FlushBuffers();
    SetRXData(QStringLiteral(" "));
}

void NetworkLogin::TelnetDataAvailable(const QString &sChunk)
{
    // Held-back text is examined only when onAnswerTimer replays it, after the answer phase is
    // over.
    if (m_answerPhase != AnswerPhase::None) {
        m_sHeldBack += sChunk;
        return;
    }
    if (!bLoginComplete) {
        const QString sUpper = sChunk.toUpper();
        // Only a delivery that ends with the prompt is answered; a prompt followed by more text in
        // the same delivery goes to the buffer instead.
        if (sUpper.endsWith(QLatin1String("LOGIN: "))) {
            startAnswer(m_sUserName);
            return;
        }
        if (sUpper.endsWith(QLatin1String("PASSWORD: "))) {
            startAnswer(m_sPassword);
            return;
        }
        if (sUpper.contains(QLatin1String("UNIT NAME"))) {
            // Appending as final text completes the banner even without a line end. takeText then
            // returns everything received since the last flush as the login text.
            m_rx.AppendFinalText(sChunk);
            SetRXData(m_rx.takeText());
            bLoginComplete = true;
            emit loginCompleted();
            return;
        }
    }
    // Reached by any unrecognised delivery before the login, and by every delivery after it.
    m_rx.AppendReceivedText(sChunk);
}

void NetworkLogin::startAnswer(const QString &sAnswer)
{
    m_sAnswer = sAnswer;
    m_answerPhase = AnswerPhase::BeforeAnswer;
    m_answerTimer.start();
}

void NetworkLogin::onAnswerTimer()
{
    if (m_answerPhase == AnswerPhase::BeforeAnswer) {
        // Flushing just before sending drops whatever arrived before the answer, so it is never
        // taken later as a line.
        FlushBuffers();
        m_telnet.sendLine(m_sAnswer);
        m_answerPhase = AnswerPhase::AfterAnswer;
        // The timer is restarted for the second pause, after which the answer is over.
        m_answerTimer.start();
        return;
    }
    m_answerPhase = AnswerPhase::None;
    if (!m_sHeldBack.isEmpty()) {
        const QString sHeldBack = std::exchange(m_sHeldBack, QString());
        // The phase is already None, so the replay is handled as a fresh delivery; if it ends with
        // the next prompt, it starts the next answer.
        TelnetDataAvailable(sHeldBack);
    }
}

void NetworkLogin::FlushBuffers()
{
    m_rx.clear();
}

QString NetworkLogin::RXData() const
{
    QMutexLocker lock(&m_rxDataLock);
    return sRXData;
}

void NetworkLogin::SetRXData(const QString &sText)
{
    QMutexLocker lock(&m_rxDataLock);
    sRXData = sText;
}
