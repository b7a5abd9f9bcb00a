// Replies of a serial instrument as the link assembles them: the input plays the
// instrument on a pseudo-terminal and answers a command line, a memory read or (with
// no command) the listener, in chunks whose sizes it chooses. A reply must never be
// taken for more than arrived: a command's reply is a prefix of what was sent that
// holds a whole line (the link takes the whole buffer, so bytes that arrived after
// the line end come with it), a good memory read holds exactly the bytes asked for,
// and the listener gets only whole lines.

#include "instrument/ComPortMapping.h"
#include "instrument/ksMeterCOM.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr int kPort = 1;

// The instrument's side of a pseudo-terminal. Command mode is always granted; any
// other command line is answered with the reply set for it, in chunks.
class Instrument : public ComPortMapping
{
public:
    Instrument()
    {
        char name[128] = {};
        termios raw{};
        cfmakeraw(&raw);
        require(openpty(&m_master, &m_slave, name, &raw, nullptr) == 0);
        m_device = QString::fromLocal8Bit(name);
        ComPortMapping::setActive(this);
        m_reader = std::thread([this] { serve(); });
        m_reader.detach();
    }

    QString deviceForPort(int port) const override { return port == kPort ? m_device : QString(); }
    int portForDevice(const QString &device) const override { return device == m_device ? kPort : 0; }
    QList<TComPortEntry> availablePorts() const override { return {{kPort, m_device}}; }

    void setReply(const QByteArray &reply, int largestChunk)
    {
        QMutexLocker lock(&m_mutex);
        m_reply = reply;
        m_largestChunk = largestChunk;
        m_answered = false;
    }
    bool answered() const { return m_answered.load(); }
    // Between chunks, `between` runs (the listener's caller lets the link read there).
    void write(const QByteArray &bytes, int largestChunk, const std::function<void()> &between)
    {
        writeInChunks(bytes, largestChunk, between);
    }

private:
    void serve()
    {
        QByteArray line;
        char byte = 0;
        while (::read(m_master, &byte, 1) == 1) {
            line.append(byte);
            // Command lines end in a carriage return. Parameter bytes of a memory
            // read may hold one too: only command lines are answered.
            if (byte != '\r')
                continue;
            if (line.contains("@AT+++")) {
                writeInChunks("OK\r\n", 4);
            } else if (line.contains("@AT")) {
                QByteArray reply;
                int largest = 1;
                {
                    QMutexLocker lock(&m_mutex);
                    reply = m_reply;
                    largest = m_largestChunk;
                }
                writeInChunks(reply, largest);
                m_answered = true;
            }
            line.clear();
        }
    }

    // Writes every byte unless the terminal stays full for a second, when the rest is
    // dropped: the checks hold for any prefix of a reply.
    void writeInChunks(const QByteArray &bytes, int largestChunk, const std::function<void()> &between = {})
    {
        int fullRounds = 0;
        for (qsizetype pos = 0; pos < bytes.size() && fullRounds < 10000;) {
            const qsizetype length = 1 + static_cast<uint8_t>(bytes.at(pos)) % largestChunk;
            const QByteArray chunk = bytes.mid(pos, length);
            // A full terminal must not block the writer: the link drains it only while
            // events run, and the listener's input is written from the thread that runs them.
            pollfd room{m_master, POLLOUT, 0};
            const ssize_t written = ::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT)
                                        ? ::write(m_master, chunk.constData(), static_cast<size_t>(chunk.size()))
                                        : 0;
            require(written >= 0 || errno == EAGAIN || errno == EINTR);
            if (written > 0) {
                pos += written;
                fullRounds = 0;
            } else {
                ++fullRounds;
            }
            if (between)
                between();
            usleep(100);
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    std::thread m_reader;
    QMutex m_mutex;
    QByteArray m_reply;
    int m_largestChunk = 1;
    std::atomic<bool> m_answered{true};
};

bool endsWithLineEnd(const QString &text)
{
    return text.endsWith(QLatin1String("\r\n")) || text.endsWith(QLatin1String("\n\r"));
}

bool holdsLineEnd(const QString &text)
{
    return text.contains(QLatin1String("\r\n")) || text.contains(QLatin1String("\n\r"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_serial_reply";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Instrument instrument;
    static QMutex linesMutex;
    static QStringList lines;
    static TksMeterCom *link = [] {
        auto *com = new TksMeterCom;
        com->setPort(kPort);
        // Every wait cut to a few polls of a millisecond: the instrument answers at once
        // or not at all, and a silent one must not cost each run a second.
        TksMeterComTimings timings;
        timings.poll = std::chrono::milliseconds(1);
        timings.commandModeRounds = 5;
        timings.commandModeAttempts = 1;
        timings.statusRounds = 5;
        timings.versionRounds = 5;
        timings.eepromRounds = 5;
        timings.ackRounds = 5;
        timings.readRounds = 5;
        com->setTimings(timings);
        com->setTimeout(5);
        com->setOnRXString([](const QString &line) {
            QMutexLocker lock(&linesMutex);
            lines.append(line);
        });
        require(com->Open());
        return com;
    }();

    if (size < 3)
        return 0;
    const int mode = data[0] % 3;
    const int largest = 1 + data[1] % 48;
    const QByteArray reply(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    if (mode == 0) {
        instrument.setReply(reply, largest);
        QString response;
        if (link->SendCMD(QStringLiteral("@ATGETEE"), response)) {
            require(holdsLineEnd(response));
            require(reply.startsWith(response.toLatin1()));
        }
    } else if (mode == 1) {
        const quint32 count = static_cast<uint8_t>(reply.at(0)) % 64;
        instrument.setReply(reply, largest);
        QByteArray stream;
        const qint32 received = link->SPI1ReadRam(0x1000, count, stream);
        require(stream.isEmpty() || reply.startsWith(stream));
        if (received == static_cast<qint32>(count) && !stream.isEmpty())
            require(stream.size() == static_cast<qsizetype>(count));
    } else {
        {
            QMutexLocker lock(&linesMutex);
            lines.clear();
        }
        instrument.write(reply, largest, [] { QCoreApplication::processEvents(); });
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            usleep(100);
        }
        QMutexLocker lock(&linesMutex);
        for (const QString &line : lines)
            require(endsWithLineEnd(line));
    }
    // The instrument finishes its answer before the next run starts.
    for (int i = 0; i < 200 && !instrument.answered(); ++i)
        usleep(500);
    return 0;
}
