/*
 * Turns commands into the bytes the instrument expects and reads its binary replies into an
 * identity record. Multi-byte numbers go out most significant byte first, and each DSP command
 * block is four 16-bit words. The status decoder checks the length prefix before reading any fixed
 * offset, then derives the model number and name from fields it has just filled.
 */
#include "instrument/SerialCodec.h"

#include "instrument/InstrumentModels.h"

namespace SerialCodec {

namespace {

quint8 byteAt(const QByteArray &data, int index)
{
    return static_cast<quint8>(data.at(index));
}

QString latin1Text(const QByteArray &data, int from, int length)
{
    return QString::fromLatin1(data.mid(from, length));
}

} // namespace

QByteArray commandLine(const QString &text)
{
    QByteArray line;
    line.reserve(text.size() + 1);
    for (const QChar c : text)
        line.append(static_cast<char>(c.unicode() & 0xFF));
    line.append('\r');
    return line;
}

QByteArray bigEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(value >> 8);
    bytes[1] = static_cast<char>(value & 0xFF);
    return bytes;
}

QByteArray bigEndian32(quint32 value)
{
    // High word first: 0x0001C496 becomes 00 01 C4 96.
    return bigEndian16(static_cast<quint16>(value >> 16)) + bigEndian16(static_cast<quint16>(value & 0xFFFF));
}

QByteArray dspCommandBlock(quint16 w0, quint16 w1, quint16 w2, quint16 w3)
{
    return bigEndian16(w0) + bigEndian16(w1) + bigEndian16(w2) + bigEndian16(w3);
}

QByteArray setScreenNoBlock(quint16 screen)
{
    return dspCommandBlock(1, screen, 0, 2);
}

QByteArray getScreenNoBlock()
{
    return dspCommandBlock(0, 0, 0, 2);
}

QByteArray callVectorBlock(quint16 vector)
{
    return dspCommandBlock(0, 0, 0, vector);
}

quint8 packedBcd(int value)
{
    // For 37 the tens digit 3 is shifted to 0x30 and ored with 7, giving 0x37; the % 10 on the
    // tens keeps a single digit.
    return static_cast<quint8>(((value / 10) % 10) << 4 | (value % 10));
}

QByteArray rtcBlock(const QDateTime &local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    QByteArray block(8, '\0');
    block[1] = static_cast<char>(packedBcd(time.second()));
    block[2] = static_cast<char>(packedBcd(time.minute()));
    block[3] = static_cast<char>(packedBcd(time.hour()));
    block[4] = static_cast<char>(packedBcd(date.day()));
    block[5] = static_cast<char>(packedBcd(date.month()));
    block[6] = static_cast<char>(packedBcd(date.year() % 100));
    // QDate counts Monday as 1 and Sunday as 7, hence the minus one.
    block[7] = static_cast<char>(date.dayOfWeek() - 1); // Monday 0 .. Sunday 6
    return block;
}

QByteArray memoryReadParameters(quint32 address, quint32 count)
{
    return bigEndian32(address) + bigEndian32(count);
}

bool hasMemoryReadTrailer(const QByteArray &reply)
{
    return reply.endsWith(QByteArrayLiteral("OK\n\r"));
}

bool beginsWithOK(const QByteArray &received)
{
    return received.startsWith("OK");
}

quint8 statusChecksum(const QByteArray &record, int n)
{
    quint32 sum = 0;
    // Stops at n-2, so the checksum byte at n-1 is left out; the size bound keeps a short record
    // in range. A sum of 0x1A3 keeps 0xA3, and 0xA3 xor 0x55 is 0xF6.
    for (int i = 0; i <= n - 2 && i < record.size(); ++i)
        sum += byteAt(record, i);
    return static_cast<quint8>((sum & 0xFF) ^ 0x55);
}

bool decodeStatusRecord(const QByteArray &reply, TksMeterInfo &info)
{
    if (reply.size() < kStatusMinimumBytes)
        return false;
    const int n = byteAt(reply, 0);
    // Byte 0 is the record length N; with N = 30 the reply must be exactly 32 bytes, and with the
    // 32-byte minimum offset 30 always exists.
    if (reply.size() != n + 2)
        return false;

    info.DataCount = static_cast<quint8>(n);
    info.SystemMode = byteAt(reply, 1);
    info.BLVerMajor = byteAt(reply, 2);
    info.BLVerMinor = byteAt(reply, 3);
    info.BLPrgID = byteAt(reply, 4);
    info.WDTCount = byteAt(reply, 5);
    info.USB_State = byteAt(reply, 6);
    info.RS232_Valid = byteAt(reply, 7) == 1;
    info.HWVer = latin1Text(reply, 9, 3);
    info.RunVerMajor = byteAt(reply, 12);
    info.RunVerMinor = byteAt(reply, 13);
    info.RunPrgID = byteAt(reply, 14);
    info.USBSerial = latin1Text(reply, 15, 12);
    info.SerialNo = byteAt(reply, 27) << 8 | byteAt(reply, 28);
    info.HWID = byteAt(reply, 29);
    info.FPGAVersion = byteAt(reply, 30);
    // Must come after HWID and USBSerial are set, because the model is derived from them.
    info.TypeNo = InstrumentModels::typeNoFor(info.HWID, info.USBSerial);
    info.TypeName = InstrumentModels::typeNameOf(info.TypeNo);
    info.CRC = byteAt(reply, n - 1);
    // A mismatch only clears CRCValid; the record is still decoded and true is returned.
    info.CRCValid = statusChecksum(reply, n) == info.CRC;
    return true;
}

bool decodeFlashIdentity(const QByteArray &reply, TksMeterInfo &info)
{
    if (reply.size() < kFlashIdentityBytes)
        return false;
    info.SPI0FlashMFG = byteAt(reply, 0);
    info.SPI0FlashType = byteAt(reply, 1);
    info.SPI0FlashSize = byteAt(reply, 2);
    // The length byte is capped at 16, so with the 20-byte minimum the UID at offsets 4 to 19
    // stays inside the reply.
    const int uidLength = qMin<int>(byteAt(reply, 3), kFlashUidMax);
    info.SPI0FlashUID = latin1Text(reply, 4, uidLength);
    return true;
}

} // namespace SerialCodec
