#pragma once

// Looks for an instrument on COM ports without holding the thread that asks: each
// port is opened and the instrument on it identified (TksMeterCom::Open, then
// ConnectToMeter) on a thread of the probe's own, and the outcome comes back as the
// signal finished on the thread the probe lives in. The link's waits are the
// product's own, so a silent port costs as long as it always did.
//
// One probe is one search: made, started once, and gone after it (it deletes itself
// once its thread has ended, finished emitted or not). An owner that no longer wants
// the outcome (its dialog closes) cancels: the link stops waiting, takes its leave of
// an instrument left in command mode, closes the port, and finished is not emitted.
// Destroying a probe cancels it and joins its thread.

#include "instrument/ksMeterInfo.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

class QThread;

class SerialInstrumentProbe : public QObject
{
    Q_OBJECT

public:
    // ports: the COM numbers to try, in this order; the search ends at the first
    // one whose instrument is identified.
    explicit SerialInstrumentProbe(QList<int> ports, QObject *parent = nullptr);
    ~SerialInstrumentProbe() override;

    SerialInstrumentProbe(const SerialInstrumentProbe &) = delete;
    SerialInstrumentProbe &operator=(const SerialInstrumentProbe &) = delete;

    void start();
    void cancel();

signals:
    // iPort is the port the instrument was identified on and info its identification,
    // or 0 and an empty record when none of the ports answered.
    void finished(int iPort, const TksMeterInfo &info);

private:
    void search();
    void onThreadFinished();

    const QList<int> m_ports;
    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_bCancelled{false};
    std::atomic_bool m_bTakingLeave{false};
    // Written by the search thread, read once it has ended.
    int m_iFoundPort = 0;
    TksMeterInfo m_info;
};
