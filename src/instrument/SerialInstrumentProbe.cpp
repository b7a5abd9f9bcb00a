/*
 * Runs the port search on a thread of its own and leaves the result in members. The finished
 * handler, back on the probe's thread, reports those members once the thread has ended.
 */
#include "instrument/SerialInstrumentProbe.h"

#include "instrument/ksMeterCOM.h"

#include <QThread>

SerialInstrumentProbe::SerialInstrumentProbe(QList<int> ports, QObject *parent)
    : QObject(parent)
    , m_ports(std::move(ports))
{
}

SerialInstrumentProbe::~SerialInstrumentProbe()
{
    if (!m_thread)
        return;
    cancel();
    // Joining keeps the search thread from using members after they are gone.
    m_thread->wait();
}

void SerialInstrumentProbe::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { search(); }));
    connect(m_thread.get(), &QThread::finished, this, &SerialInstrumentProbe::onThreadFinished);
    m_thread->start();
}

void SerialInstrumentProbe::cancel()
{
    m_bCancelled = true;
}

void SerialInstrumentProbe::search()
{
    TksMeterCom com;
    // An abandoned search must not sit out a silent instrument's waits, except to
    // take its leave of one it put into command mode.
    com.setCancelCheck([this] { return m_bCancelled && !m_bTakingLeave; });
    for (const int iPort : m_ports) {
        if (m_bCancelled)
            break;
        com.Close();
        com.setPort(iPort);
        // ConnectToMeter runs only after a successful Open; a cancel that arrives after
        // identification still counts as not found.
        const bool bFound = com.Open() && com.ConnectToMeter() && !m_bCancelled;
        // Raised around Close so the cancel check lets its leave-taking exchange run to the end.
        m_bTakingLeave = true;
        com.Close();
        m_bTakingLeave = false;
        if (bFound) {
            m_iFoundPort = iPort;
            m_info = com.ksMeterInfo();
            break;
        }
    }
}

void SerialInstrumentProbe::onThreadFinished()
{
    if (!m_bCancelled)
        emit finished(m_iFoundPort, m_info);
    deleteLater();
}
