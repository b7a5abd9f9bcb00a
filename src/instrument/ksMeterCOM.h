#pragma once

// The serial link to one instrument: command mode, "@AT" command lines with their
// binary parameter blocks, acknowledgements, binary replies and memory reads, and
// the identification of the instrument.
//
// Threads. The port lives on an I/O thread of the link's own (SerialPortChannel):
// every write and purge is carried out there while the calling thread blocks, and
// received bytes are appended to the receive buffer there, under a mutex that also
// guards the line flag and the reply mode. A caller waiting for a reply sleeps in
// poll rounds (of 10 ms, see TksMeterComTimings) and looks at that state after each,
// so it needs no event loop of its own, and its thread is held for the whole wait:
// commands are issued by the logging worker and by SerialInstrumentProbe, never by the
// user-interface thread. Only one caller issues commands at a time.
//
// Listener. Between commands the link rests in listener mode: each complete line
// (received bytes ending in CR LF or LF CR), line end included, goes to the
// listener set with setOnRXString. The listener runs on the I/O thread: it should
// only store the line (under its own lock) and return. It must not destroy the
// link, must not wait for a thread that may be issuing commands on this link (that
// thread waits for the I/O thread), and should not issue commands itself (its
// waits would hold up the very thread that receives the replies).
//
// A reply collected by a command stays in the receive buffer until the next
// purge, so the next line handed to the listener carries it in front (for example
// "OK" CR LF before the first data line after a start); the data-line parsers skip
// anything before a record's letter.

#include "instrument/SerialPortChannel.h"
#include "instrument/ksMeterInfo.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

// The link's fixed waits, counted in poll rounds. The defaults are those of the
// product; only tests and fuzzing shorten them, so that an instrument that stays
// silent is given up on in a fraction of the time.
struct TksMeterComTimings
{
    // One poll round.
    std::chrono::milliseconds poll{10};
    // Entering or leaving command mode: rounds per attempt, and attempts.
    int commandModeRounds = 10;
    int commandModeAttempts = 5;
    // The status record, the version line, one EEPROM byte and a command's "OK".
    int statusRounds = 150;
    int versionRounds = 500;
    int eepromRounds = 100;
    int ackRounds = 100;
    // The data of one memory read (about 100 s).
    int readRounds = 10000;
};

class TksMeterCom
{
public:
    using TOnRXString = std::function<void(const QString &line)>;

    // Default reply time-out, in poll rounds.
    static constexpr int kDefaultTimeout = 100;

    TksMeterCom();
    // Closes the port without leaving command mode.
    virtual ~TksMeterCom();

    TksMeterCom(const TksMeterCom &) = delete;
    TksMeterCom &operator=(const TksMeterCom &) = delete;

    // The COM number; ComPortMapping turns it into a device when the port opens.
    int Port() const { return FPort; }
    void setPort(int port) { FPort = port; }
    bool CommandMode() const { return FCommandMode; }
    void setTimeout(int rounds) { FTimeout = rounds; }
    // Set before the link is used; not while a command is waiting.
    void setTimings(const TksMeterComTimings &timings) { m_timings = timings; }
    const TksMeterInfo &ksMeterInfo() const { return FksMeterInfo; }
    QString LastMessage() const { return sLastMessage; }
    bool Connected() const;

    // The listener for lines received in listener mode (see above).
    void setOnRXString(TOnRXString listener);

    // Asked before every write and in every poll round of every wait. While it answers
    // true, nothing more is written and every wait gives up at once, as on a time-out:
    // an owner that leaves the link (a disconnect, the program closing) so ends a
    // stalled reply (a memory read answered short waits for about 100 s) within a
    // round. Called on the thread that issues the commands; set before the link is used.
    void setCancelCheck(std::function<bool()> check) { m_cancelCheck = std::move(check); }

    // Closes the port if open, opens "COM" + Port; never fails loudly. Returns Connected.
    bool Open();
    // Leaves command mode if it is on, then closes; a failure is recorded in
    // LastMessage as "COM Close Error.".
    void Close();
    // Enters (true) or leaves (false) command mode, up to 5 attempts (1 when Timeout
    // is 0). Leaving always clears CommandMode, acknowledged or not.
    void SetCommandMode(bool value);

    // Identification: false at once when the port is closed; otherwise command
    // mode, then GetInstrumentInfo.
    bool ConnectToMeter();
    // Fills ksMeterInfo; true when the status record was good and the software
    // package could be read.
    bool GetInstrumentInfo();
    // One byte of the instrument's EEPROM.
    bool GetEEByte(quint16 address, quint8 &value);

    // A line for the listener: returns at once, the reply (if any) reaches the listener.
    void SendCMD(const QString &sCMD);
    // A line with a reply line: the whole reply, line end included.
    bool SendCMD(const QString &sCMD, QString &sResponce);
    // A command line in command mode (entered first if needed), optionally waiting
    // for its "OK".
    bool SendCMD(const QString &sCommand, bool bGetAck);

    // Reads count bytes of instrument memory at address into stream. Returns the
    // received length minus the 4-byte trailer for a reply that came short, and -1 for
    // a full-length reply that did not close with "OK" LF CR; the data is stored only
    // when it did. A read is good only when the result equals count.
    // Virtual, as are the two below, so that the memory-map reader can be run over a
    // simulated memory.
    virtual qint32 SPI1ReadRam(quint32 address, quint32 count, QByteArray &stream);
    // The same into a buffer of at least count bytes, filled only on a good read.
    // Returns count on success, -1 for a wrong trailer, the bytes stored otherwise
    // (normally 0).
    virtual qint64 SPI1ReadRam(quint32 address, quint32 count, char *buffer);

    bool GetScreenNo(qint32 &screen);
    bool SetScreenNo(quint32 screen); // 0..65535
    bool CallVector(quint32 vector);  // 0..65535
    bool StartLogging(quint32 address);
    // A vector for an instrument that is logging. CallVector collects its reply in
    // place of the listener and purges first, so a data line arriving meanwhile would
    // be purged or taken for the reply and lost. Here nothing is purged and every
    // line keeps going to the listener, except the one "OK" line that acknowledges
    // the command (and the one of command mode, entered first when it is off).
    bool CallVectorWhileListening(quint32 vector);
    // Sets the instrument's clock to the computer's local time; needs command mode.
    bool SetRTC();

    // Hands a text to the listener, if one is set.
    void RXString(const QString &text);

private:
    void CPRxChar(const QByteArray &chunk);
    void ClearRX();
    bool WaitForLine(int rounds);
    bool WaitForCount(int rounds, qint64 count);
    bool WaitForOK(int rounds);

    bool cancelled() const;
    void setListenerMode(bool listener);
    qint64 writeBytes(const QByteArray &bytes);
    qint64 writeLine(const QString &text);
    QByteArray receivedBytes() const;
    qint64 receivedCount() const;
    // Line, then parameter block, then "OK": the shape of the DSP, start and clock commands.
    bool sendBlockCommand(const QString &line, const QByteArray &block);
    // Writes each piece in turn in listener mode and waits for an "OK" line, which is
    // kept from the listener.
    bool writeWatchingForOK(const QList<QByteArray> &pieces);

    int FPort = 0;
    std::atomic<bool> FCommandMode{false}; // also read by a command from another thread
    int FTimeout = kDefaultTimeout;
    TksMeterComTimings m_timings;
    std::function<bool()> m_cancelCheck;
    TksMeterInfo FksMeterInfo;
    QString sLastMessage;

    mutable QMutex m_rxMutex; // guards the six members below
    bool bRXString = false;
    bool bOnRXString = true;
    bool bWatchOK = false; // an "OK" line is picked out of the listener's lines
    bool bOKSeen = false;
    QByteArray sGlobalRXBuffer;
    TOnRXString OnRXString;

    SerialPortChannel m_channel; // last: its I/O thread calls CPRxChar
};
