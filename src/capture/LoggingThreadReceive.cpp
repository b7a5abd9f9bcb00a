// The logging worker's receive loop: the texts the instrument sends while logging,
// their records passed to the window as samples or timecodes, the timecode control's
// start and stop, the operator's pause toggles and the silence that ends a session.

#include "capture/LoggingThread.h"

#include "capture/Datagram.h"
#include "capture/DatagramSender.h"
#include "capture/InstrumentCommandCodes.h"

#include <QElapsedTimer>
#include <QMutexLocker>

using namespace InstrumentCommandCodes;

void TLoggingThread::receiveLoop(QString &sLastTimeCode, bool &bPauseNotified)
{
    const auto logging = [](int s) { return s == Logging || s == WaitingForStart; };
    while (logging(state())) {
        QElapsedTimer silence;
        silence.start();
        for (;;) {
            const bool bStopping = stopRequested();
            if (!bStopping)
                sendPendingPauseToggles();
            if (m_rx.hasCompleteText())
                break;
            const int current = state();
            if (!logging(current))
                break;
            // Everything received before the stop is handled.
            if (bStopping) {
                transition(current, Ready);
                break;
            }
            if (silence.elapsed() > m_timings.receiveTimeout.count()) {
                if (transition(current, TimedOut))
                    report(ThreadReport::Timeout);
                break;
            }
            waitForWake(m_timings.receivePoll);
        }
        if (m_rx.hasCompleteText())
            handleText(m_rx.takeText(), sLastTimeCode, bPauseNotified);
    }
    closeSession();
    // A toggle that did not reach the instrument before logging stopped is dropped, and
    // so is text that arrived after the last one handled: it belongs to no session now.
    m_iPendingPauseToggles = 0;
    m_rx.clear();
}

bool TLoggingThread::sessionOpen()
{
    const std::lock_guard lock(m_lock);
    return m_bSessionOpen;
}

void TLoggingThread::closeSession()
{
    const std::lock_guard lock(m_lock);
    m_bSessionOpen = false;
    m_bStopRequested = false;
}

bool TLoggingThread::stopRequested()
{
    const std::lock_guard lock(m_lock);
    return m_bStopRequested;
}

void TLoggingThread::sendPendingPauseToggles()
{
    for (int toggles = m_iPendingPauseToggles.exchange(0); toggles > 0; --toggles) {
        if (isSerial())
            COM.CallVectorWhileListening(kVectorPause);
    }
}

void TLoggingThread::handleText(const QString &sRXData, QString &sLastTimeCode, bool &bPauseNotified)
{
    const QList<TLoudnessDataRec> records = ParseLoudnessData(sRXData, iTimeSource);
    for (const TLoudnessDataRec &record : records) {
        // Past the stop timecode, or after a disconnect, no record of the text belongs
        // to the session.
        if (state() == Ready || state() == Closing)
            break;
        if (!record.bValid)
            continue;

        bool bChecked = false;
        // The sample at the start timecode is the programme's first and is stored, so
        // the start check comes before the sample is handled.
        if (state() == WaitingForStart) {
            const std::optional<TTimecodeAction> action = timecodeActionAt(record.sTimeCode, true);
            bChecked = action.has_value();
            applyTimecodeAction(action.value_or(TTimecodeAction::None));
        }

        if (record.iPeakChannel > 0)
            ++iPeakCount;
        passRecord(record, sLastTimeCode, bPauseNotified);

        if (!bChecked)
            applyTimecodeAction(
                timecodeActionAt(record.sTimeCode, state() == WaitingForStart).value_or(TTimecodeAction::None));
    }
}

std::optional<TTimecodeAction> TLoggingThread::timecodeActionAt(const QString &sTimeCode, bool bWaitingForStart)
{
    const QMutexLocker lock(&m_timecodeLock);
    if (!TCCtrl.Enabled)
        return std::nullopt;
    return CheckSampleTimecode(TCCtrl, bWaitingForStart, sTimeCode);
}

void TLoggingThread::passRecord(const TLoudnessDataRec &record, QString &sLastTimeCode, bool &bPauseNotified)
{
    if (record.bPaused) {
        if (!bPauseNotified) {
            report(ThreadReport::Paused);
            bPauseNotified = true;
            m_iShownPause = ThreadReport::Paused;
        }
        sendDatagram(Datagram::Timecode, Datagram::timecodePayload(record.sTimeCode));
    } else if (state() == WaitingForStart) {
        sendDatagram(Datagram::Timecode, Datagram::timecodePayload(record.sTimeCode));
    } else if (record.sTimeCode != sLastTimeCode) {
        if (bPauseNotified) {
            report(state());
            bPauseNotified = false;
            m_iShownPause = 0;
        }
        sLastTimeCode = record.sTimeCode;
        sendSample(record);
    } else {
        sendDatagram(Datagram::Timecode, Datagram::timecodePayload(record.sTimeCode));
        if (!bPauseNotified) {
            report(ThreadReport::WaitingForTC);
            bPauseNotified = true;
            m_iShownPause = ThreadReport::WaitingForTC;
        }
    }
}

void TLoggingThread::applyTimecodeAction(TTimecodeAction action)
{
    switch (action) {
    case TTimecodeAction::None:
        break;
    case TTimecodeAction::StartLogging:
        if (!transition(WaitingForStart, Logging))
            break;
        report(ThreadReport::Logging);
        // The instrument's logging display comes back; it is logging already.
        if (isMemoryMapped()) {
            if (!usesSequenceA())
                COM.CallVectorWhileListening(kVectorB);
            else if (COM.CallVectorWhileListening(kVectorA1) && COM.CallVectorWhileListening(kVectorA2))
                COM.CallVectorWhileListening(kVectorPause);
        }
        break;
    case TTimecodeAction::StopLogging:
        transition(Logging, Ready);
        break;
    case TTimecodeAction::ReportWaitingForStop:
        report(ThreadReport::WaitingForStopTC);
        break;
    }
}

void TLoggingThread::sendSample(const TLoudnessDataRec &record)
{
    const TLoudnessSetup &setup = rSessionInfo.rLoudnessSetup;
    TLoudnessData data;
    data.sTimeCode = record.sTimeCode;
    data.nMeterPeakLimit = setup.fMeterPeakLevel;
    data.nMeterLowLimit = setup.fGateLevel;
    data.nLoudnessHi = record.nLoudnessHi;
    data.nLoudnessLow = record.nLoudnessLow;
    data.nInstantaneousPeak = record.nInstantaneousPeak;
    data.iMeterTimeInterval = setup.iSlidingWindow;
    data.iPeakChannel = record.iPeakChannel;
    data.nLoudnessIntegrating = record.nIntegrating;
    data.iPeakCount = iPeakCount;
    const QString payload = Datagram::samplePayload(data);
    waitForTheWindow();
    // The window stops hearing the worker when it disconnects; a sample sent after
    // that would be lost, so none is.
    const std::lock_guard lock(m_lock);
    if (iThreadState != Closing && m_sender && m_sender->send(Datagram::Sample, payload))
        ++m_iDatagramsSent;
}
