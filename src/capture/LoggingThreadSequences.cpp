// Starting and stopping the instrument's logging: the memory-mapped models by their
// screens and vectors over the serial link, the others by text commands, serial or
// network; the session's configuration sent to the window once the start took.

#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/InstrumentCommandCodes.h"
#include "capture/WorkerWaits.h"
#include "settings/SettingsFile.h"

#include <QMutexLocker>

#include <optional>
#include <utility>

using namespace InstrumentCommandCodes;
using WorkerWaits::rounds;
using WorkerWaits::sleepFor;

namespace {

// What the instrument sent, for the log line of a start that failed: each line quoted,
// the characters that are not printable as escapes, and not more than fits a line.
QString receivedText(const QStringList &lines, const QString &sUnfinished)
{
    constexpr qsizetype kMostCharacters = 240;
    QStringList quoted;
    for (const QString &line : lines + (sUnfinished.isEmpty() ? QStringList() : QStringList{sUnfinished})) {
        QString text;
        for (const QChar c : line) {
            if (c == u'\r')
                text += QStringLiteral("\\r");
            else if (c == u'\n')
                text += QStringLiteral("\\n");
            else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                text += c;
        }
        quoted << u'"' + text + u'"';
    }
    if (quoted.isEmpty())
        return QStringLiteral("nothing");
    QString text = quoted.join(QStringLiteral(", "));
    if (!sUnfinished.isEmpty())
        text += QStringLiteral(" (the last without its line end)");
    return text.size() > kMostCharacters ? text.left(kMostCharacters) + QStringLiteral("...") : text;
}

} // namespace

void TLoggingThread::startLogging()
{
    // Lines still waiting were sent before this start (the last ones of the previous
    // session, or of a stopped instrument); their timecodes are not this session's.
    m_rx.clear();
    callOnUiThread([this] {
        const QMutexLocker lock(&m_timecodeLock);
        ReloadTimecodeControl(m_settings.TCCtrl, TCCtrl);
    });
    if (isMemoryMapped())
        startMemoryMapped();
    else
        startTextCommand();
}

void TLoggingThread::startMemoryMapped()
{
    COM.Close();
    if (COM.LastMessage() == QLatin1String("COM Close Error.")) {
        setState(Closing);
        report(ThreadReport::NoInstrument);
        sendLog(LogLevel::Error, QStringLiteral("Could not reopen COM. (") + QString::number(rActiveNetworkCFG.iPort)
                                     + QStringLiteral(")"));
        return;
    }
    COM.Open();
    iLastScreenNo = 1;
    if (!COM.GetScreenNo(iLastScreenNo))
        return;
    if (iLastScreenNo == kScreenSetupMenu || iLastScreenNo == kScreenQuickStart) {
        report(ThreadReport::InstrumentInSetup);
        setState(Closing);
        return;
    }

    const bool sequenceA = usesSequenceA();
    if (sequenceA) {
        COM.CallVector(kVectorA1);
        COM.CallVector(kVectorA2);
    } else {
        COM.CallVector(kVectorB);
    }
    report(ThreadReport::LoggingStarted);

    if (!SendLoudnessSetup()) {
        sendLog(LogLevel::Error, QStringLiteral("Invalid initialization data received from instrument. (")
                                     + m_rx.pendingText() + QStringLiteral(")"));
        return;
    }

    const quint32 screen = InstrumentMemory.ReadScreenInfo() && InstrumentMemory.DisplayRec().Active == 0
                               ? kScreenLoudnessActive
                               : kScreenLoudness;
    const bool screenSet = isHardwareType3() || COM.SetScreenNo(screen);
    // Each step only after the one before succeeded. A start the instrument did not
    // take shows as silence and ends in the time-out, so the result is not needed.
    const auto vectors = [this, sequenceA] {
        return sequenceA ? COM.CallVector(kVectorA1) && COM.CallVector(kVectorA2) && COM.CallVector(kVectorPause)
                         : COM.CallVector(kVectorB);
    };
    if (screenSet && vectors())
        COM.StartLogging(InstrumentMemory.LoggingDataAddress());
}

void TLoggingThread::startTextCommand()
{
    for (int i = 0; i < 3; ++i) {
        SendTextCommand(kTextStop, false);
        pauseUnlessClosing(m_timings.stopCommandPause);
    }
    pauseUnlessClosing(m_timings.startCommandPause);

    QString sReply;
    if (!SendTextCommand(kTextStart, true, &sReply)) {
        const QString sReason = QStringLiteral("No reply line to the start command within %1 ms; received: ")
                                    .arg(m_timings.replyWait.count())
                                + receivedText({}, m_rx.pendingText()) + u'.';
        if (transition(Logging, Connecting)) {
            sendLog(LogLevel::Error, sReason);
            emit startFailed(sReason);
            report(ThreadReport::StartFailed);
        }
        return;
    }
    report(ThreadReport::LoggingStarted);
    awaitInitLine(sReply);
}

void TLoggingThread::awaitInitLine(const QString &sReply)
{
    // The initialization line is the first line that holds an initialization record.
    // What comes before it is no configuration: the command's reply, and behind a
    // Telnet server's terminal also the echo of the command, in the packet of the
    // initialization line or in one of their own. The reply itself may be it, from an
    // instrument that sends no "OK".
    QStringList received;
    std::optional<QString> next = sReply;
    const int polls = rounds(m_timings.initWait, m_timings.initPoll);
    for (int sleeps = 0;;) {
        // A stop or disconnect meanwhile ends the start; nothing is overwritten.
        if (state() != Logging)
            return;
        if (!next && m_rx.hasCompleteText())
            next = m_rx.takeFirstLine();
        if (next) {
            const QString sLine = *std::exchange(next, std::nullopt);
            if (!HoldsInitRecord(sLine)) {
                received << sLine;
                continue;
            }
            ParseInitData(sLine, rSessionInfo);
            if (!SendLoudnessSetup())
                failStart(QStringLiteral("Invalid initialization data received from instrument. (") + sLine + u')');
            // The data lines that came with it stay for the receive loop.
            return;
        }
        if (sleeps++ >= polls) {
            failStart(QStringLiteral("No initialization data received from instrument within %1 ms of the start "
                                     "command; received: ")
                          .arg(m_timings.initWait.count())
                      + receivedText(received, m_rx.pendingText()) + u'.');
            return;
        }
        sleepFor(m_timings.initPoll);
    }
}

void TLoggingThread::failStart(const QString &sReason)
{
    if (!transition(Logging, TimedOut))
        return;
    sendLog(LogLevel::Error, sReason);
    emit startFailed(sReason);
    report(ThreadReport::StartFailed);
}

bool TLoggingThread::SendLoudnessSetup()
{
    if (!rSessionInfo.rLoudnessSetup.bValid)
        return false;
    sendDatagram(Datagram::Configuration, Datagram::configurationPayload(rSessionInfo.rLoudnessSetup));
    iPeakCount = 0;
    {
        const std::lock_guard lock(m_lock);
        m_bSessionOpen = true;
    }
    return true;
}

void TLoggingThread::stopInstrumentLogging()
{
    if (isMemoryMapped()) {
        COM.SendCMD(kLogStop, true);
        if (!isHardwareType3())
            COM.SetScreenNo(static_cast<quint32>(iLastScreenNo));
    } else {
        SendTextCommand(kTextStop, false);
        SendTextCommand(kTextStop, false);
    }
}

bool TLoggingThread::SendTextCommand(const QString &sText, bool bWantReply, QString *sReply)
{
    m_rx.clear();
    if (isSerial()) {
        if (!bWantReply) {
            COM.SendCMD(sText);
            return true;
        }
        QString sLine;
        const bool bAnswered = COM.SendCMD(sText, sLine);
        if (sReply)
            *sReply = sLine;
        return bAnswered;
    }
    return sendTelnetCommand(sText, bWantReply, sReply);
}
