#pragma once

// The serial port itself, kept on a thread of its own. QSerialPort may only be used
// from the thread it lives in, yet one link serves the selection dialog on the
// user-interface thread, the logging worker on its thread, and the worker's pause
// command from the user-interface thread while the worker waits for data. So the
// port lives on a small I/O thread owned by this channel: every call below is
// carried out there, the caller's thread blocking until it is done, and received
// bytes are handed to the receive handler on that I/O thread as they arrive,
// whatever the calling threads are doing.

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QSerialPort;

class SerialPortChannel
{
public:
    using ReceiveHandler = std::function<void(const QByteArray &chunk)>;

    // handler runs on the I/O thread for every chunk received.
    explicit SerialPortChannel(ReceiveHandler handler);
    // Must not run on the I/O thread (that is, not from inside the receive handler).
    ~SerialPortChannel();

    SerialPortChannel(const SerialPortChannel &) = delete;
    SerialPortChannel &operator=(const SerialPortChannel &) = delete;

    // 9600 baud, 8 data bits, no parity, one stop bit, no flow control, DTR and RTS
    // inactive. Closes the port first if it is open.
    bool open(const QString &device);
    void close();
    bool isOpen() const;

    // Writes and returns only once the bytes have left the computer; the result is
    // the number of bytes that did, -1 when the port is closed.
    qint64 write(const QByteArray &data);

    // Discards what has been received and not yet handed out (in QSerialPort and in
    // the driver), then runs alsoClear on the I/O thread, so no received chunk slips
    // in between. The output side is left alone: every write has drained already,
    // and an output purge still discards bytes the other end has not taken yet on
    // drivers that cannot drain (a pseudo-terminal keeps them until its reader
    // reads), which would drop a command written just before.
    void purge(const std::function<void()> &alsoClear);

private:
    void runOnIoThread(const std::function<void()> &work);
    void closePort();

    ReceiveHandler m_handler;
    QThread m_thread;
    QObject *m_context = nullptr;  // lives on m_thread; target of the calls
    QSerialPort *m_port = nullptr; // created, used and deleted on m_thread only
    std::atomic<bool> m_open{false};
};
