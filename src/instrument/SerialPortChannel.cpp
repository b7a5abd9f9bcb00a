/*
 * Runs every port operation on one I/O thread through blocking queued calls: the port is created,
 * opened, written, purged, closed and deleted there. m_open mirrors its state, so isOpen needs no
 * cross-thread call.
 */
#include "instrument/SerialPortChannel.h"

#include "instrument/SerialDrain.h"

#include <QMetaObject>
#include <QSerialPort>

SerialPortChannel::SerialPortChannel(ReceiveHandler handler)
    : m_handler(std::move(handler))
{
    m_thread.setObjectName(QStringLiteral("serial port"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // The thread must be running before the blocking call below, or that call would never return.
    m_thread.start();

    runOnIoThread([this] {
        m_port = new QSerialPort(m_context);
        QObject::connect(m_port, &QSerialPort::readyRead, m_context, [this] {
            const QByteArray chunk = m_port->readAll();
            if (!chunk.isEmpty() && m_handler)
                m_handler(chunk);
        });
        // A device that disappears (the instrument's USB cable pulled) leaves the
        // port unusable; closing it makes Connected report the truth.
        QObject::connect(m_port, &QSerialPort::errorOccurred, m_context, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError)
                closePort();
        });
    });
}

SerialPortChannel::~SerialPortChannel()
{
    runOnIoThread([this] {
        closePort();
        delete m_port;
        m_port = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
    // Deleted only after the thread has ended, since the object lives on that thread.
    delete m_context;
}

void SerialPortChannel::runOnIoThread(const std::function<void()> &work)
{
    // A blocking queued call made from the I/O thread itself would wait on itself forever, so work
    // already on that thread runs directly.
    if (QThread::currentThread() == &m_thread)
        work();
    else
        QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

void SerialPortChannel::closePort()
{
    if (m_port->isOpen())
        m_port->close();
    m_open = false;
}

bool SerialPortChannel::open(const QString &device)
{
    bool opened = false;
    runOnIoThread([&] {
        closePort();
        // An empty device name leaves the port closed and makes open return false.
        if (device.isEmpty())
            return;
        m_port->setPortName(device);
        m_port->setBaudRate(QSerialPort::Baud9600);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port->open(QIODevice::ReadWrite))
            return;
        // Devices without modem lines (pseudo-terminals) refuse these; that is fine.
        m_port->setDataTerminalReady(false);
        m_port->setRequestToSend(false);
        m_port->clearError();
        opened = true;
    });
    m_open = opened;
    return opened;
}

void SerialPortChannel::close()
{
    runOnIoThread([this] { closePort(); });
}

bool SerialPortChannel::isOpen() const
{
    return m_open;
}

qint64 SerialPortChannel::write(const QByteArray &data)
{
    qint64 written = -1;
    runOnIoThread([&] {
        if (!m_port->isOpen())
            return;
        const qint64 queued = m_port->write(data);
        if (queued < 0)
            return;
        DrainSerialOutput(*m_port);
        // Bytes still queued after the drain are not counted: 10 queued with 4 left after a
        // timeout gives 6.
        written = queued - m_port->bytesToWrite();
    });
    return written;
}

void SerialPortChannel::purge(const std::function<void()> &alsoClear)
{
    runOnIoThread([&] {
        if (m_port->isOpen())
            m_port->clear(QSerialPort::Input);
        // Runs in the same I/O-thread step as the input clear, so no readyRead handler can deliver
        // a chunk between them.
        alsoClear();
    });
}
