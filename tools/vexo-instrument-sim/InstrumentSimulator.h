#pragma once

// The behaviour of one instrument, independent of how bytes reach it: bytes in
// through receive(), bytes out through the sink. Serial "@AT" commands with their
// binary parameters and replies, the text commands of the older models, and the
// data lines of a logging run, clocked by a timer. A network instrument knows the
// text commands only.

#include "SimulatedMemory.h"
#include "SimulatorConfig.h"

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

#include <functional>

class InstrumentSimulator : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const QByteArray &bytes)>;

    // Delay between the reply to the text start command and the initialization line.
    static constexpr int kInitLineDelayMs = 200;

    explicit InstrumentSimulator(const SimulatorConfig &config, QObject *parent = nullptr);

    void setSink(Sink sink) { m_sink = std::move(sink); }
    void receive(const QByteArray &bytes);

    bool isLogging() const { return m_clock.isActive(); }

    // The client's link is gone (a network connection closed): logging stops, a start
    // under way is dropped and a half-received command is forgotten, as the instrument
    // does when its Telnet session ends. Faults that last for good stay.
    void linkClosed();

signals:
    // The instrument hangs up the link (the drop-after fault).
    void hangUp();

private:
    enum class Pending { None, EEPROMAddress, MemoryRead, DspBlock, LogStartAddress, ClockBlock };

    void handleLine(const QByteArray &line);
    void handleParameters(Pending kind, const QByteArray &bytes);
    void applyVector(int vector);
    void send(const QByteArray &bytes);
    void sendOK();
    void expect(Pending kind, int bytes);
    QByteArray statusReply() const;
    QByteArray flashIdentity() const;
    QByteArray versionLine() const;
    QByteArray initLine() const;
    bool isTextCommandModel() const;
    void startLogging();
    void stopLogging();
    void emitDataLine();
    QString timecodeText() const;

    SimulatorConfig m_config;
    SimulatedMemory m_memory;
    Sink m_sink;
    QByteArray m_input;
    Pending m_pending = Pending::None;
    int m_pendingBytes = 0;
    bool m_commandMode = false;
    bool m_paused = false;
    bool m_measurementStopped = false;
    bool m_stalled = false;
    QByteArray m_clockBlock;

    QTimer m_initLineDelay;
    QTimer m_clock;
    QRandomGenerator m_random;
    int m_timecodeSeconds = 0; // seconds since midnight of the next data line
    int m_linesSent = 0;
    int m_linesSentOnLink = 0; // since the link was last closed
    double m_shortTerm = -23.0;
    double m_energySum = 0.0;
    int m_energyCount = 0;
};
