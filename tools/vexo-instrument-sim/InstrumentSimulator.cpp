/*
 * Turns the bytes a client sends into an instrument's replies. receive() buffers the input and
 * splits it into command lines ended by a carriage return; after some "@AT" commands it instead
 * counts out a fixed number of binary parameter bytes for handleParameters(). "@AT+++" and
 * "@AT---" switch serial command mode on and off, and the other "@AT" commands are answered only
 * in that mode and never on a network instrument. Logging runs on m_clock, whose ticks call
 * emitDataLine() to send one data line each with a running timecode and random loudness levels.
 * Every reply goes out through send().
 */
#include "InstrumentSimulator.h"

#include "instrument/InstrumentModels.h"
#include "instrument/SerialCodec.h"
#include "text/Timecode.h"

#include <QTextStream>

#include <cmath>

namespace {

constexpr int kSecondsPerDay = 24 * 3600;
// The status reply holds this many bytes, counting the length byte and the checksum, followed by
// CR LF.
constexpr int kStatusRecordBytes = 32;
constexpr int kLongestLine = 256;
// Memory reads beyond this are not answered; no region of the map is near it.
constexpr quint32 kLargestRead = 1 << 20;

// The options take two digits a part; a time past the day runs on into the next one.
int parseTimecodeSeconds(const QString &text)
{
    // Text that Timecode rejects starts the clock at midnight, and the modulo wraps a parsed 90000
    // seconds to 3600.
    return Timecode::secondsOfDay(text, {.bPastTheDay = true}).value_or(0) % kSecondsPerDay;
}

// Levels carry one decimal, so -23.456 is sent as "-23.5".
QByteArray level(double value)
{
    return QByteArray::number(value, 'f', 1);
}

} // namespace

InstrumentSimulator::InstrumentSimulator(const SimulatorConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_memory(config)
    , m_random(config.seed)
    , m_timecodeSeconds(parseTimecodeSeconds(config.startTimecode))
{
    // One data line per 1000/speed milliseconds, so speed 4 gives 250 ms. Speed is floored at
    // 0.001, which gives 1000000 ms, and the interval is never below 1 ms.
    m_clock.setInterval(qMax(1, static_cast<int>(std::lround(1000.0 / qMax(config.speed, 0.001)))));
    connect(&m_clock, &QTimer::timeout, this, &InstrumentSimulator::emitDataLine);
    m_initLineDelay.setSingleShot(true);
    m_initLineDelay.setInterval(kInitLineDelayMs);
    // The delayed start sends the initialization line and only then starts logging; linkClosed()
    // stops this timer so a closed link gets neither.
    connect(&m_initLineDelay, &QTimer::timeout, this, [this] {
        send(initLine());
        startLogging();
    });
}

void InstrumentSimulator::linkClosed()
{
    // m_linesSent and m_stalled are not reset here, so the stall-after count runs across links
    // while the drop-after count starts again.
    m_initLineDelay.stop();
    stopLogging();
    m_input.clear();
    m_pending = Pending::None;
    m_commandMode = false;
    m_linesSentOnLink = 0;
}

bool InstrumentSimulator::isTextCommandModel() const
{
    const QString usbSerial = QString::fromLatin1(m_config.usbSerial);
    // A network instrument always takes the text commands; a serial one takes them unless its
    // model type is memory-mapped, and only memory-mapped models take "@ATLogStart" and
    // "@ATLogStop".
    return m_config.network || !InstrumentModels::isMemoryMapped(InstrumentModels::typeNoFor(m_config.hwid, usbSerial));
}

void InstrumentSimulator::receive(const QByteArray &bytes)
{
    if (m_config.verbose)
        QTextStream(stderr) << "<< " << bytes.toHex(' ') << Qt::endl;
    // Input is dropped without being buffered, so a silent or stalled instrument answers nothing
    // and nothing accumulates.
    if (m_config.silent || m_stalled)
        return;
    m_input += bytes;
    for (;;) {
        // Parameter bytes are counted out before any line splitting, because binary parameters can
        // contain a '\r' byte; until enough have arrived the method waits for more.
        if (m_pending != Pending::None) {
            if (m_input.size() < m_pendingBytes)
                return;
            const Pending kind = m_pending;
            const QByteArray parameters = m_input.left(m_pendingBytes);
            m_input.remove(0, m_pendingBytes);
            m_pending = Pending::None;
            handleParameters(kind, parameters);
            continue;
        }
        // The loop continues after each line or parameter block, because one chunk of input can
        // hold several commands.
        const qsizetype end = m_input.indexOf('\r');
        if (end < 0) {
            // Input with no carriage return is kept until it passes kLongestLine bytes, then it is
            // discarded as a whole.
            if (m_input.size() > kLongestLine)
                m_input.clear();
            return;
        }
        // Trimming removes the '\n' that a "\r\n" terminator leaves at the start of the next line.
        const QByteArray line = m_input.left(end).trimmed();
        m_input.remove(0, end + 1);
        handleLine(line);
    }
}

void InstrumentSimulator::expect(Pending kind, int bytes)
{
    m_pending = kind;
    m_pendingBytes = bytes;
}

void InstrumentSimulator::handleLine(const QByteArray &line)
{
    // These two are answered in every mode, on a network instrument too.
    if (line == "@AT+++") {
        m_commandMode = true;
        sendOK();
        return;
    }
    if (line == "@AT---") {
        m_commandMode = false;
        sendOK();
        return;
    }
    if (isTextCommandModel()) {
        if (line == ".SP15,18") {
            // With initWithOk the OK and the initialization line go out in one write and logging
            // starts at once; otherwise the line follows kInitLineDelayMs later.
            if (m_config.initWithOk) {
                send(QByteArrayLiteral("OK\r\n") + initLine());
                startLogging();
            } else {
                sendOK();
                m_initLineDelay.start();
            }
            return;
        }
        // The text stop command gets no reply.
        if (line == ".SP15,19") {
            stopLogging();
            return;
        }
    }
    if (m_config.network || !m_commandMode)
        return;

    if (line == "@ATSTAT") {
        send(statusReply());
    } else if (line == "@ATVER") {
        if (!m_config.noVersion)
            send(versionLine());
    } else if (line == "@ATSPI0GETID") {
        send(flashIdentity());
    } else if (line == "@ATGETEE") {
        // Parameter sizes: one 16-bit address for the EEPROM, a 32-bit address and a 32-bit count
        // for a memory read, 8 bytes for DSP and clock blocks, 4 for the log start address.
        expect(Pending::EEPROMAddress, 2);
    } else if (line == "@ATSPI1Read") {
        expect(Pending::MemoryRead, 8);
    } else if (line == "@ATDSPCMD") {
        expect(Pending::DspBlock, 8);
    } else if (line == "@ATSETRTC") {
        expect(Pending::ClockBlock, 8);
    } else if (!isTextCommandModel() && line == "@ATLogStart") {
        expect(Pending::LogStartAddress, 4);
    } else if (!isTextCommandModel() && line == "@ATLogStop" && !m_config.noLogStopAck) {
        stopLogging();
        sendOK();
    }
}

void InstrumentSimulator::handleParameters(Pending kind, const QByteArray &bytes)
{
    // word(i) is the i-th big-endian 16-bit value, so bytes 0x12 0x34 give 0x1234. longWord(i)
    // joins words i and i+1, so longWord(2) spans bytes 4 to 7.
    const auto word = [&bytes](int index) {
        return static_cast<quint16>(static_cast<quint8>(bytes[index * 2]) << 8
                                    | static_cast<quint8>(bytes[index * 2 + 1]));
    };
    const auto longWord = [&word](int index) { return static_cast<quint32>(word(index)) << 16 | word(index + 1); };

    switch (kind) {
    case Pending::EEPROMAddress: {
        // A missing EEPROM sends no reply, so the client waits for a byte that never comes.
        if (m_config.noEeprom)
            return;
        const quint16 address = word(0);
        // Only addresses 0x40 and 0x41 hold data, the low and high bytes of softwarePackage;
        // package 0x0203 reads 0x03 and 0x02, and every other address reads 0xFF.
        char value = static_cast<char>(0xFF);
        if (address == 0x40)
            value = static_cast<char>(m_config.softwarePackage & 0xFF);
        else if (address == 0x41)
            value = static_cast<char>(m_config.softwarePackage >> 8);
        send(QByteArray(1, value));
        return;
    }
    case Pending::MemoryRead: {
        const quint32 count = longWord(2);
        if (count > kLargestRead)
            return;
        const quint32 address = longWord(0);
        const QByteArray data = m_memory.read(address, count);
        // With a fault address the read faults hit only the reads that start there.
        const bool faulty = m_config.faultAddress < 0 || address == static_cast<quint32>(m_config.faultAddress);
        if (faulty && m_config.shortRead)
            send(data.left(data.size() / 2));
        else
            send(data + (faulty && m_config.badTrailer ? "OK\r\n" : "OK\n\r"));
        return;
    }
    case Pending::DspBlock: {
        // Block type 1 sets the screen number, also in the simulated memory, so later reads of the
        // screen address see it. Any other block presses the key vector in word 3.
        if (word(0) == 1) {
            m_config.screen = word(1);
            m_memory.setScreen(m_config.screen);
        } else {
            applyVector(word(3));
        }
        sendOK();
        return;
    }
    case Pending::LogStartAddress:
        // The start address is not used; logging starts after the OK.
        sendOK();
        startLogging();
        return;
    case Pending::ClockBlock:
        // The clock block is stored as received and always acknowledged.
        m_clockBlock = bytes;
        sendOK();
        return;
    case Pending::None:
        return;
    }
}

// The measurement keys as the vectors press them: 14 stops the measurement, 13 starts a
// stopped one and otherwise toggles its pause, 62 starts it. So the start sequence
// 14, 15, 13 leaves it running unpaused, and 13 alone pauses and resumes. Every other
// vector, and the screen query (its block is that of vector 2), changes nothing here.
void InstrumentSimulator::applyVector(int vector)
{
    switch (vector) {
    case 13:
        if (m_measurementStopped)
            m_measurementStopped = false;
        else
            m_paused = !m_paused;
        break;
    case 14:
        m_measurementStopped = true;
        m_paused = false;
        break;
    case 62:
        m_measurementStopped = false;
        m_paused = false;
        break;
    default:
        break;
    }
}

void InstrumentSimulator::send(const QByteArray &bytes)
{
    if (m_config.verbose)
        QTextStream(stderr) << ">> " << bytes.toHex(' ') << Qt::endl;
    // Without a sink the reply is dropped after the verbose log.
    if (m_sink)
        m_sink(bytes);
}

void InstrumentSimulator::sendOK()
{
    send(QByteArrayLiteral("OK\r\n"));
}

QByteArray InstrumentSimulator::statusReply() const
{
    const int n = kStatusRecordBytes;
    QByteArray r(n + 2, '\0');
    r[0] = static_cast<char>(n);
    r[1] = 1; // system mode
    r[2] = 1; // boot loader 1.2, program 3
    r[3] = 2;
    r[4] = 3;
    r[6] = 4; // USB state
    r[7] = 1; // RS232 valid
    // Bytes 5 and 8 stay zero.
    r.replace(9, 3, "B02");
    r[12] = static_cast<char>(m_config.firmwareMajor);
    r[13] = static_cast<char>(m_config.firmwareMinor);
    r[14] = 7;
    // The USB serial is cut or padded with '0' on the right to 12 bytes, so "AB12" becomes
    // "AB1200000000"; the serial number follows big-endian in bytes 27 and 28.
    r.replace(15, 12, m_config.usbSerial.leftJustified(12, '0', true));
    r.replace(27, 2, SerialCodec::bigEndian16(m_config.serialNo));
    r[29] = static_cast<char>(m_config.hwid);
    r[30] = static_cast<char>(m_config.fpgaVersion);
    // The checksum is computed after every other record byte is set and goes into the record's
    // last byte; the bad-checksum fault flips all its bits.
    quint8 checksum = SerialCodec::statusChecksum(r, n);
    if (m_config.badChecksum)
        checksum ^= 0xFF;
    r[n - 1] = static_cast<char>(checksum);
    r[n] = '\r';
    r[n + 1] = '\n';
    return r;
}

QByteArray InstrumentSimulator::flashIdentity() const
{
    // The last 8 characters of the USB serial are left-padded with '0', so "AB12" ends the
    // identity as "0000AB12".
    return QByteArray::fromHex("EF4018") + char(16) + QByteArray("SIMFLASH")
           + m_config.usbSerial.right(8).rightJustified(8, '0');
}

QByteArray InstrumentSimulator::versionLine() const
{
    // Firmware 2.5, FPGA 7 and package 3 give "VER 2.5 FPGA 7 PKG 3\r\n".
    return "VER " + QByteArray::number(m_config.firmwareMajor) + '.' + QByteArray::number(m_config.firmwareMinor)
           + " FPGA " + QByteArray::number(m_config.fpgaVersion) + " PKG "
           + QByteArray::number(m_config.softwarePackage) + "\r\n";
}

QByteArray InstrumentSimulator::initLine() const
{
    // Peak mode 0, capture 1, scale 1, reference 0, window 3 s, gate -70, reference
    // level code 30 (-23), peak level code 5 (-1), one ignored field, filter 1.
    return QByteArrayLiteral("I;0;1;1;0;3;-70;30;5;0;1;\r\n");
}

void InstrumentSimulator::startLogging()
{
    // Starting an active QTimer again would restart its interval, so a repeated start command
    // leaves the current tick phase alone.
    if (!m_clock.isActive())
        m_clock.start();
}

void InstrumentSimulator::stopLogging()
{
    m_clock.stop();
}

QString InstrumentSimulator::timecodeText() const
{
    const int s = m_timecodeSeconds;
    // Seconds 3725 give "01:02:05:00". The last field is "01" while paused, and hours stay below
    // 24 because the seconds wrap at midnight.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(m_paused ? QStringLiteral("01") : QStringLiteral("00"));
}

void InstrumentSimulator::emitDataLine()
{
    // A negative stallAfter never stalls and 0 stalls before the first line. A stall is permanent:
    // the clock stops and receive() ignores all input from then on.
    if (m_config.stallAfter >= 0 && m_linesSent >= m_config.stallAfter) {
        m_stalled = true;
        m_clock.stop();
        return;
    }
    // Short-term loudness wanders around the target; the integrated value is the
    // energy mean of everything so far, so it settles slowly.
    m_shortTerm = qBound(-40.0, m_shortTerm + (m_random.generateDouble() - 0.5) * 3.0 + (-23.0 - m_shortTerm) * 0.1,
                         -8.0);
    const double high = m_shortTerm + m_random.generateDouble() * 2.0;
    const double low = m_shortTerm - m_random.generateDouble() * 3.0;
    // The mean is taken over energies, not decibels: lines at -20 and -30 average to
    // 10·log10(0.0055), about -22.6.
    m_energySum += std::pow(10.0, m_shortTerm / 10.0);
    ++m_energyCount;
    const double integrated = 10.0 * std::log10(m_energySum / m_energyCount);

    int channel = 0;
    // Normally channel 0 peaks between -12 and -3. About one line in 20 names a clipping channel 1
    // to 8 with its peak above -1.
    double peak = -12.0 + m_random.generateDouble() * 9.0;
    if (m_random.bounded(20) == 0) { // now and then a channel clips
        channel = 1 + static_cast<int>(m_random.bounded(8));
        peak = -m_random.generateDouble();
    }

    send("L;" + timecodeText().toLatin1() + ';' + QByteArray::number(channel) + ';' + level(peak) + ';' + level(high)
         + ';' + level(low) + ';' + level(integrated) + ";\r\n");
    ++m_linesSent;
    // The timecode advances one second per line at any speed, paused or not; pausing changes only
    // the last field.
    m_timecodeSeconds = (m_timecodeSeconds + 1) % kSecondsPerDay;
    // The per-link count starts at 1 after each closed link, so each link hangs up after the same
    // number of lines; a dropAfter of zero or less never matches.
    if (++m_linesSentOnLink == m_config.dropAfter)
        emit hangUp();
}
