/*
 * Drives the serial link to one instrument by polling. Each command purges the receive buffer and
 * picks a reply mode: collect mode keeps replies in the buffer for the waits to inspect, while
 * listener mode hands complete lines to the listener. It then writes a line and any binary block
 * through the channel and sleeps in poll rounds until a line flag or a byte count appears or the
 * cancel check fires. The channel's I/O thread feeds CPRxChar, and m_rxMutex guards the buffer,
 * flags and listener that both threads share. Each command that enters collect mode switches back
 * to listener mode before it returns, failures included.
 */
#include "instrument/ksMeterCOM.h"

#include "instrument/ComPortMapping.h"
#include "instrument/LineEnd.h"
#include "instrument/SerialCodec.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>

#include <cstring>

namespace {

// The software package number, least significant byte first.
constexpr quint16 kPackageLowAddress = 0x40;
constexpr quint16 kPackageHighAddress = 0x41;
constexpr quint16 kPackageUnreadable = 0xFFFF;

// Removes the first line that is exactly "OK", with its line end, from text.
bool takeAcknowledgement(QString &text)
{
    qsizetype start = 0;
    // Scans line by line from the front. With two-character line ends, "A\r\nOK\r\nB\r\n" first
    // finds "A" and moves start to 3, then matches "OK" at 3..5 and removes four characters,
    // leaving "A\r\nB\r\n". Only the first match is removed, and a line such as "OK2" is not
    // taken.
    for (qsizetype end = LineEnd::indexOfLineEnd(text); end >= 0; end = LineEnd::indexOfLineEnd(text, start)) {
        if (QStringView(text).sliced(start, end - start) == u"OK") {
            text.remove(start, end + LineEnd::kLength - start);
            return true;
        }
        start = end + LineEnd::kLength;
    }
    return false;
}

} // namespace

// Every chunk the channel receives is passed to CPRxChar on the channel's I/O thread.
TksMeterCom::TksMeterCom()
    : m_channel([this](const QByteArray &chunk) { CPRxChar(chunk); })
{
}

TksMeterCom::~TksMeterCom()
{
    m_channel.close();
}

bool TksMeterCom::Connected() const
{
    return m_channel.isOpen();
}

void TksMeterCom::setOnRXString(TOnRXString listener)
{
    QMutexLocker lock(&m_rxMutex);
    OnRXString = std::move(listener);
}

bool TksMeterCom::Open()
{
    // ComPortMapping turns the COM number into a device. The result is read back from the channel,
    // so a failed open simply yields false.
    m_channel.open(ComPortMapping::active().deviceForPort(FPort));
    return Connected();
}

void TksMeterCom::Close()
{
    // Leaving command mode needs a write, so it is tried only while the port is open; otherwise
    // the flag is dropped by hand.
    if (FCommandMode) {
        if (Connected()) {
            SetCommandMode(false);
        } else {
            // The port went away under us; the instrument cannot be told anything.
            FCommandMode = false;
            sLastMessage = QStringLiteral("COM Close Error.");
        }
    }
    m_channel.close();
}

void TksMeterCom::SetCommandMode(bool value)
{
    const QString line = value ? QStringLiteral("@AT+++") : QStringLiteral("@AT---");
    bool acknowledged = false;
    int attempts = 0;
    // Each attempt purges, writes the line again and waits commandModeRounds for "OK". With the
    // defaults that is 5 attempts of 10 rounds, about half a second, before giving up. A time-out
    // of 0 stops after the first attempt, and a raised cancel check stops further attempts.
    do {
        // Collect mode before the write: an "OK" that arrived while the link still
        // rested in listener mode would go to the listener and be lost.
        setListenerMode(false);
        ClearRX();
        writeLine(line);
        acknowledged = WaitForOK(m_timings.commandModeRounds);
        ++attempts;
    } while (!acknowledged && FTimeout != 0 && attempts < m_timings.commandModeAttempts && !cancelled());
    // Only an acknowledged entry sets the flag. Leaving clears it even when unacknowledged, so the
    // next command that needs command mode enters it again.
    FCommandMode = acknowledged && value;
    ClearRX();
    setListenerMode(true);
}

bool TksMeterCom::ConnectToMeter()
{
    if (!Connected())
        return false;
    ClearRX();
    if (!FCommandMode)
        SetCommandMode(true);
    return GetInstrumentInfo();
}

bool TksMeterCom::GetInstrumentInfo()
{
    setListenerMode(false);
    // finish restores listener mode on every return path, so an early failure never leaves the
    // link collecting.
    const auto finish = [this](bool result) {
        setListenerMode(true);
        return result;
    };

    ClearRX();
    writeLine(QStringLiteral("@ATSTAT"));
    if (!WaitForCount(m_timings.statusRounds, SerialCodec::kStatusMinimumBytes))
        return finish(false);
    // The wait ends once the shortest record is there; a longer one may still be
    // on its way, and judging its length now would turn a good reply down.
    const int expected = static_cast<quint8>(receivedBytes().at(0)) + 2;
    // The first byte gives the record length: a first byte of 40 makes expected 42. A second wait
    // is made only when fewer bytes are in. Its result is not checked, because decodeStatusRecord
    // judges whatever came.
    if (receivedCount() < expected)
        WaitForCount(m_timings.statusRounds, expected);
    if (!SerialCodec::decodeStatusRecord(receivedBytes(), FksMeterInfo))
        return finish(false);

    ClearRX();
    writeLine(QStringLiteral("@ATVER"));
    // A missing version line is not a failure and IOString keeps its earlier value. chopped(2)
    // drops the line end, and the text is cut to kIOStringMax characters.
    if (WaitForLine(m_timings.versionRounds))
        FksMeterInfo.IOString = QString::fromLatin1(receivedBytes().chopped(2)).left(SerialCodec::kIOStringMax);

    ClearRX();
    writeLine(QStringLiteral("@ATSPI0GETID"));
    // The flash identity waits FTimeout rounds rather than a fixed timing. A short reply leaves
    // the flash fields as they were.
    if (WaitForCount(FTimeout, SerialCodec::kFlashIdentityBytes))
        SerialCodec::decodeFlashIdentity(receivedBytes(), FksMeterInfo);

    quint8 low = 0;
    quint8 high = 0;
    // Both EEPROM bytes must be read. If either fails, SoftwarePackage is marked 0xFFFF and
    // identification reports false, even though the status record was good.
    if (!GetEEByte(kPackageLowAddress, low) || !GetEEByte(kPackageHighAddress, high)) {
        FksMeterInfo.SoftwarePackage = kPackageUnreadable;
        return finish(false);
    }
    // Low 0x34 and high 0x12 give 0x1234.
    FksMeterInfo.SoftwarePackage = static_cast<quint16>(high << 8 | low);
    return finish(true);
}

bool TksMeterCom::GetEEByte(quint16 address, quint8 &value)
{
    writeLine(QStringLiteral("@ATGETEE"));
    // Writes drain and the purge leaves the output side alone, so this drops only
    // what the instrument sent before, never the command line itself.
    ClearRX();
    writeBytes(SerialCodec::bigEndian16(address));
    // The reply is the byte itself, taken from the front of the buffer once one byte is there. The
    // reply mode is left as the caller set it.
    if (!WaitForCount(m_timings.eepromRounds, 1))
        return false;
    value = static_cast<quint8>(receivedBytes().at(0));
    return true;
}

void TksMeterCom::SendCMD(const QString &sCMD)
{
    // Listener mode is set before the write, so the reply goes straight to the listener instead of
    // waiting in the buffer.
    ClearRX();
    setListenerMode(true);
    writeLine(sCMD);
}

bool TksMeterCom::SendCMD(const QString &sCMD, QString &sResponce)
{
    sResponce.clear();
    ClearRX();
    setListenerMode(false);
    writeLine(sCMD);
    // The buffer is copied only after a full line has arrived, so sResponce keeps its line end; on
    // a time-out it stays empty.
    const bool received = WaitForLine(FTimeout);
    if (received)
        sResponce = QString::fromLatin1(receivedBytes());
    setListenerMode(true);
    return received;
}

bool TksMeterCom::SendCMD(const QString &sCommand, bool bGetAck)
{
    if (!FCommandMode)
        SetCommandMode(true);
    setListenerMode(false);
    ClearRX();
    writeLine(sCommand);
    const bool result = bGetAck ? WaitForOK(m_timings.ackRounds) : true;
    setListenerMode(true);
    return result;
}

qint32 TksMeterCom::SPI1ReadRam(quint32 address, quint32 count, QByteArray &stream)
{
    if (!FCommandMode)
        SetCommandMode(true);
    setListenerMode(false);
    ClearRX();
    writeLine(QStringLiteral("@ATSPI1Read"));
    writeBytes(SerialCodec::memoryReadParameters(address, count));
    // The reply is the data followed by the trailer: for count 256 and a four-byte trailer, 260
    // bytes are awaited for up to readRounds rounds.
    const bool complete = WaitForCount(m_timings.readRounds,
                                       static_cast<qint64>(count) + SerialCodec::kMemoryReadTrailerBytes);
    const QByteArray reply = receivedBytes();
    const bool trailed = complete && SerialCodec::hasMemoryReadTrailer(reply);
    if (trailed)
        stream = reply.chopped(SerialCodec::kMemoryReadTrailerBytes);
    setListenerMode(true);
    // A full-length reply that does not end in the trailer is not the memory asked for:
    // a failed read, whatever its length.
    if (complete && !trailed)
        return -1;
    // A short reply (a time-out or a cancel) returns what came minus the trailer length and leaves
    // stream untouched. A good one returns the length of the stored data.
    return static_cast<qint32>(reply.size() - SerialCodec::kMemoryReadTrailerBytes);
}

qint64 TksMeterCom::SPI1ReadRam(quint32 address, quint32 count, char *buffer)
{
    QByteArray stream;
    const qint32 received = SPI1ReadRam(address, count, stream);
    if (received < 0)
        return -1;
    // Only a read whose length matches count is copied, so buffer is filled all or nothing.
    // Otherwise stream.size() comes back, which is 0 when nothing was stored.
    if (received >= 0 && static_cast<quint32>(received) == count) {
        if (stream.size() < static_cast<qint64>(count))
            return -1;
        std::memcpy(buffer, stream.constData(), count);
    }
    return stream.size();
}

bool TksMeterCom::sendBlockCommand(const QString &line, const QByteArray &block)
{
    if (!FCommandMode)
        SetCommandMode(true);
    // The acknowledgement of the block is collected, so collect mode starts before
    // anything is written.
    setListenerMode(false);
    ClearRX();
    writeLine(line);
    // A block cut short by a failed or cancelled write is not waited on.
    const bool written = writeBytes(block) == block.size();
    const bool acknowledged = written && WaitForOK(m_timings.ackRounds);
    setListenerMode(true);
    return acknowledged;
}

bool TksMeterCom::GetScreenNo(qint32 &screen)
{
    // The command line gets its own "OK" first. The screen-query block is then written and
    // acknowledged on its own before the screen number is read from memory.
    SendCMD(QStringLiteral("@ATDSPCMD"), true);
    setListenerMode(false);
    const QByteArray block = SerialCodec::getScreenNoBlock();
    const bool acknowledged = writeBytes(block) == block.size() && WaitForOK(m_timings.ackRounds);
    setListenerMode(true);
    if (!acknowledged)
        return false;
    char value[2];
    if (SPI1ReadRam(SerialCodec::kScreenNoAddress, 2, value) != 2)
        return false;
    // The two bytes are big-endian: 0x01 then 0x02 give 258.
    screen = static_cast<quint8>(value[0]) << 8 | static_cast<quint8>(value[1]);
    return true;
}

bool TksMeterCom::SetScreenNo(quint32 screen)
{
    // The range check comes before the 16-bit cast, which would otherwise turn 0x10001 into 1.
    if (screen > 0xFFFF)
        return false;
    return sendBlockCommand(QStringLiteral("@ATDSPCMD"), SerialCodec::setScreenNoBlock(static_cast<quint16>(screen)));
}

bool TksMeterCom::CallVector(quint32 vector)
{
    if (vector > 0xFFFF)
        return false;
    return sendBlockCommand(QStringLiteral("@ATDSPCMD"), SerialCodec::callVectorBlock(static_cast<quint16>(vector)));
}

bool TksMeterCom::StartLogging(quint32 address)
{
    return sendBlockCommand(QStringLiteral("@ATLogStart"), SerialCodec::bigEndian32(address));
}

bool TksMeterCom::CallVectorWhileListening(quint32 vector)
{
    if (vector > 0xFFFF)
        return false;
    // Command mode is entered through the same OK watch instead of SetCommandMode.
    // SetCommandMode's collect mode and purges would take data lines away from the listener.
    if (!FCommandMode) {
        if (!writeWatchingForOK({SerialCodec::commandLine(QStringLiteral("@AT+++"))}))
            return false;
        FCommandMode = true;
    }
    return writeWatchingForOK({SerialCodec::commandLine(QStringLiteral("@ATDSPCMD")),
                               SerialCodec::callVectorBlock(static_cast<quint16>(vector))});
}

bool TksMeterCom::writeWatchingForOK(const QList<QByteArray> &pieces)
{
    {
        QMutexLocker lock(&m_rxMutex);
        bOnRXString = true;
        bWatchOK = true;
        bOKSeen = false;
    }
    bool written = true;
    for (const QByteArray &piece : pieces)
        written = written && writeBytes(piece) == piece.size();
    bool acknowledged = false;
    // Polls the flag that CPRxChar raises, giving up on a failed write, a cancel or ackRounds
    // rounds.
    for (int round = 0; written && round < m_timings.ackRounds && !acknowledged && !cancelled(); ++round) {
        QThread::msleep(static_cast<unsigned long>(m_timings.poll.count()));
        QMutexLocker lock(&m_rxMutex);
        acknowledged = bOKSeen;
    }
    // The watch ends under the lock, so any later "OK" line goes to the listener like any other.
    QMutexLocker lock(&m_rxMutex);
    bWatchOK = false;
    // Reading bOKSeen again catches an "OK" that arrived during the last sleep.
    return acknowledged || bOKSeen;
}

bool TksMeterCom::SetRTC()
{
    setListenerMode(false);
    ClearRX();
    writeLine(QStringLiteral("@ATSETRTC"));
    const QByteArray block = SerialCodec::rtcBlock(QDateTime::currentDateTime());
    const bool acknowledged = writeBytes(block) == block.size() && WaitForOK(m_timings.ackRounds);
    setListenerMode(true);
    return acknowledged;
}

// The listener is copied under the lock and called outside it. setOnRXString can then replace it
// without racing the call, and the listener may take its own locks without nesting inside
// m_rxMutex.
void TksMeterCom::RXString(const QString &text)
{
    TOnRXString listener;
    {
        QMutexLocker lock(&m_rxMutex);
        listener = OnRXString;
    }
    if (listener)
        listener(text);
}

void TksMeterCom::CPRxChar(const QByteArray &chunk)
{
    QString line;
    {
        QMutexLocker lock(&m_rxMutex);
        sGlobalRXBuffer.append(chunk);
        // Chunks accumulate until the buffer ends with a line end; a chunk that ends mid-line
        // waits for the rest.
        if (!LineEnd::endsWithLineEnd(sGlobalRXBuffer))
            return;
        // In collect mode the buffer stays for receivedBytes, and only the flag is raised for
        // WaitForLine.
        if (!bOnRXString) {
            bRXString = true;
            return;
        }
        // Only the buffer is emptied here, not the port: bytes of the next line may
        // already be on their way, and purging them would lose a sample.
        line = QString::fromLatin1(sGlobalRXBuffer);
        sGlobalRXBuffer.clear();
        bRXString = false;
        // While an "OK" is watched for, the first "OK" line is cut out of the text. If it was the
        // only line, the emptied text is not handed on.
        if (bWatchOK && !bOKSeen && takeAcknowledgement(line))
            bOKSeen = true;
    }
    if (!line.isEmpty())
        RXString(line);
}

void TksMeterCom::ClearRX()
{
    // Besides the port purge, the lambda empties the buffer and lowers the line flag under the
    // mutex, so a line left from an earlier reply cannot satisfy the next wait.
    m_channel.purge([this] {
        QMutexLocker lock(&m_rxMutex);
        bRXString = false;
        sGlobalRXBuffer.clear();
    });
}

bool TksMeterCom::WaitForLine(int rounds)
{
    // The flag is checked before each sleep, so a line already present returns at once. A rounds
    // of 0 returns false without looking.
    for (int round = 0; round < rounds && !cancelled(); ++round) {
        {
            QMutexLocker lock(&m_rxMutex);
            if (bRXString)
                return true;
        }
        QThread::msleep(static_cast<unsigned long>(m_timings.poll.count()));
    }
    return false;
}

bool TksMeterCom::WaitForCount(int rounds, qint64 count)
{
    if (rounds < 0)
        return false;
    // Runs from round 0 through rounds, so there are rounds + 1 checks: 0 rounds still checks
    // once, and negative rounds fail at once.
    for (int round = 0; round <= rounds && !cancelled(); ++round) {
        if (receivedCount() >= count)
            return true;
        QThread::msleep(static_cast<unsigned long>(m_timings.poll.count()));
    }
    return false;
}

bool TksMeterCom::WaitForOK(int rounds)
{
    setListenerMode(false);
    // The buffer is examined only once a line has come, and it must begin with "OK". A data line
    // arriving first makes the wait fail.
    const bool acknowledged = WaitForLine(rounds) && SerialCodec::beginsWithOK(receivedBytes());
    setListenerMode(true);
    return acknowledged;
}

bool TksMeterCom::cancelled() const
{
    // With no check set, nothing is ever cancelled.
    return m_cancelCheck && m_cancelCheck();
}

void TksMeterCom::setListenerMode(bool listener)
{
    QMutexLocker lock(&m_rxMutex);
    bOnRXString = listener;
}

qint64 TksMeterCom::writeBytes(const QByteArray &bytes)
{
    // -1 never equals a block's size, so callers that compare the return with the length treat a
    // cancelled write as failed.
    if (cancelled())
        return -1;
    return m_channel.write(bytes);
}

qint64 TksMeterCom::writeLine(const QString &text)
{
    return writeBytes(SerialCodec::commandLine(text));
}

QByteArray TksMeterCom::receivedBytes() const
{
    QMutexLocker lock(&m_rxMutex);
    return sGlobalRXBuffer;
}

qint64 TksMeterCom::receivedCount() const
{
    QMutexLocker lock(&m_rxMutex);
    return sGlobalRXBuffer.size();
}
