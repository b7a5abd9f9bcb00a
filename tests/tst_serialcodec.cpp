// The wire bytes of the serial protocol and the decoding of the instrument's
// binary replies and memory map, without a port.

#include "instrument/InstrumentModels.h"
#include "instrument/LineEnd.h"
#include "instrument/MemoryMapCodec.h"
#include "instrument/SerialCodec.h"

#include <QTest>

#include <algorithm>

using namespace SerialCodec;
using namespace MemoryMapCodec;

namespace {

// Checks, without a port, the bytes the serial codec builds for commands, clock settings and
// memory reads, the tests for a finished reply, and the decoders that turn status, flash-identity
// and memory-map replies into records. Inputs are written as hex text through the helper here, or
// taken from a status reply laid out byte by byte below, and results are compared byte for byte or
// field by field. Each data-driven test pairs a _data slot that adds named rows with a slot that
// fetches them by column name and type, so the two must agree. The decoders are expected to read
// anything past the end of their input as zero, and a rejected status reply must leave the
// record's serial number as it was.
QByteArray hex(const char *text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the spaces in the test data
    // only group bytes for the reader.
    return QByteArray::fromHex(text);
}

// A status reply written out byte by byte: N 32; system mode 3; boot loader 1.4,
// program 6; watchdog count 2; USB state 5; RS232 valid; byte 8 unused; hardware
// "B02"; firmware 2.17, program 7; USB serial "VX0000012345"; serial 04 D2 (1234);
// HWID 0xDE; FPGA 9. Then the checksum 0x1B: the bytes before it sum to 1358, which
// is 0x4E modulo 256, and 0x4E xor 0x55 is 0x1B. The two bytes after it (CR LF) are
// not part of the record.
const char kStatusBody[] = "03 01 04 06 02 05 01 00 42 30 32 02 11 07 56 58 30 30 30 30 30 31 32 33 34 35 04 D2 DE 09";

QByteArray literalStatusReply()
{
    // The reply is 34 bytes: the length byte 0x20 (32), the 30 body bytes at indexes 1 to 30, the
    // checksum at index 31 and CR LF at 32 and 33, so N counts every byte up to and including the
    // checksum.
    return hex("20") + hex(kStatusBody) + hex("1B 0D 0A");
}

// The same record with HWID and USB serial replaced, for the model lookup; its
// checksum byte no longer matches, which identification does not look at.
QByteArray statusReplyOf(quint8 hwid, const QByteArray &usbSerial)
{
    QByteArray reply = literalStatusReply();
    // The USB serial occupies indexes 15 to 26, after the length byte and 14 body bytes; every
    // serial in the model table is 12 characters, so the replacement keeps the HWID at index 29.
    reply.replace(15, 12, usbSerial);
    // Index 29 is the HWID byte, 0xDE in the literal reply.
    reply[29] = static_cast<char>(hwid);
    return reply;
}

} // namespace

class TestSerialCodec : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void commandBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        // Each block is four big-endian 16-bit words: the rows show a first word of 1 for a set
        // and 0 for a get, the screen number in the second word and 2 in the last, while
        // CallVector puts its number in the last word and zeros the rest.
        QTest::newRow("SetScreenNo 15") << setScreenNoBlock(15) << hex("000100 0F 0000 0002");
        QTest::newRow("SetScreenNo 65535") << setScreenNoBlock(0xFFFF) << hex("0001 FFFF 0000 0002");
        QTest::newRow("GetScreenNo") << getScreenNoBlock() << hex("0000 0000 0000 0002");
        QTest::newRow("CallVector 62") << callVectorBlock(62) << hex("0000 0000 0000 003E");
        QTest::newRow("CallVector 0x1234") << callVectorBlock(0x1234) << hex("0000 0000 0000 1234");
        // The read parameters are two big-endian 32-bit words, address then length, so 768 becomes
        // 00000300.
        QTest::newRow("memory read") << memoryReadParameters(0x0001C480, 768) << hex("0001C480 00000300");
        // A high address and a length with four distinct bytes show the byte order and that the
        // top bit passes through unchanged.
        QTest::newRow("memory read high address") << memoryReadParameters(0xFEDCBA98, 0x01020304)
                                                  << hex("FEDCBA98 01020304");
        // A command line is the text followed by a single CR, with no LF.
        QTest::newRow("command line") << commandLine(QStringLiteral("@ATDSPCMD")) << QByteArray("@ATDSPCMD\r");
        // Characters travel as their low 8 bits, so a text can carry any byte.
        QTest::newRow("binary in text") << commandLine(QString(QChar(0x01C4)) + QChar(0x00FF)) << hex("C4 FF 0D");
    }
    // clang-format on
    void commandBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        // Comparing the hex forms makes a failure print readable, space-separated bytes.
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }

    // clang-format off
    void clockBlock_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QByteArray>("expected");
        // The eight bytes are a zero byte, then seconds, minutes, hours, day, month and the year
        // within its century as packed BCD, so 59 minutes is the byte 0x59, and last the weekday
        // counted from Monday as 0, which gives 06 for the Sunday row and 00 for the Monday row.
        QTest::newRow("Sunday new year's eve") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 7))
                                               << hex("00 07 59 23 31 12 23 06");
        QTest::newRow("Monday midnight") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << hex("00 00 00 00 01 01 24 00");
        // The year byte 00 shows that only the last two decimal digits of the year are kept.
        QTest::newRow("leap day") << QDateTime(QDate(2000, 2, 29), QTime(9, 8, 59)) << hex("00 59 08 09 29 02 00 01");
    }
    // clang-format on
    void clockBlock()
    {
        QFETCH(QDateTime, local);
        QFETCH(QByteArray, expected);
        QCOMPARE(rtcBlock(local).toHex(' '), expected.toHex(' '));
    }

    // clang-format off
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("complete");
        // A reply is complete only when its last two bytes are CR and LF in either order; a lone
        // CR, a pair followed by more bytes, or no bytes at all does not count.
        QTest::newRow("CR LF") << QByteArray("OK\r\n") << true;
        QTest::newRow("LF CR") << QByteArray("data OK\n\r") << true;
        QTest::newRow("lone CR") << QByteArray("OK\r") << false;
        QTest::newRow("inside only") << QByteArray("OK\r\nL;") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    // clang-format on
    void lineEnds()
    {
        QFETCH(QByteArray, received);
        QFETCH(bool, complete);
        QCOMPARE(LineEnd::endsWithLineEnd(received), complete);
    }

    void memoryReadTrailer()
    {
        // A memory read ends with the four bytes O, K, LF, CR in that order; the same letters
        // before CR LF are rejected, so this check is stricter than the general line-end test.
        QVERIFY(hasMemoryReadTrailer(QByteArray(128, 'x') + "OK\n\r"));
        QVERIFY(!hasMemoryReadTrailer(QByteArray(128, 'x') + "OK\r\n"));
        // Three bytes are fewer than the four-byte trailer and must be refused rather than matched
        // from before the start.
        QVERIFY(!hasMemoryReadTrailer("K\n\r"));
    }

    // The model table, row by row, as the instrument's documentation lists it: the
    // lookups, the table's own rows and identification from a status record.
    // clang-format off
    void modelTable_data()
    {
        QTest::addColumn<int>("hwid");
        QTest::addColumn<QByteArray>("usbSerial");
        QTest::addColumn<int>("typeNo");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("hardwareType"); // 0: not a row of the table
        QTest::addColumn<bool>("memoryMapped");
        // The eight table rows are HWIDs 0xD0 to 0xD3 and 0xDC to 0xDF, paired by hardware type 1
        // to 4 across two names, with type numbers 21 to 28 that are all memory mapped.
        QTest::newRow("0xD0") << 0xD0 << QByteArray("VX0000000001") << 21 << "ksMeter Arlo" << 1 << true;
        QTest::newRow("0xD1") << 0xD1 << QByteArray("VX0000000001") << 22 << "ksMeter Brio" << 2 << true;
        QTest::newRow("0xD2") << 0xD2 << QByteArray("VX0000000001") << 25 << "ksMeter Cello" << 3 << true;
        QTest::newRow("0xD3") << 0xD3 << QByteArray("VX0000000001") << 27 << "ksMeter Dorado" << 4 << true;
        QTest::newRow("0xDC") << 0xDC << QByteArray("VX0000000001") << 23 << "Mira Vexo Arlo" << 1 << true;
        QTest::newRow("0xDD") << 0xDD << QByteArray("VX0000000001") << 24 << "Mira Vexo Brio" << 2 << true;
        QTest::newRow("0xDE") << 0xDE << QByteArray("VX0000000001") << 26 << "Mira Vexo Cello" << 3 << true;
        QTest::newRow("0xDF") << 0xDF << QByteArray("VX0000000001") << 28 << "Mira Vexo Dorado" << 4 << true;
        // Both older-series rows share the serial's first six characters and differ in HWID, while
        // the unknown row changes one of those six characters and drops to type 0.
        QTest::newRow("older series") << 0x00 << QByteArray("000B3C123456") << 14 << "Ember Series Instrument" << 0 << false;
        QTest::newRow("older series, other HWID") << 0x42 << QByteArray("000B3C000001") << 14 << "Ember Series Instrument" << 0 << false;
        QTest::newRow("unknown") << 0x00 << QByteArray("000B3D123456") << 0 << "Unknown Instrument" << 0 << false;
        // 0xDB lies just below the second run of table HWIDs and must not be matched.
        QTest::newRow("neighbour of the table") << 0xDB << QByteArray("VX0000000001") << 0 << "Unknown Instrument" << 0 << false;
        // A table HWID decides the model even when the serial alone would give the older series.
        QTest::newRow("table HWID wins over serial") << 0xD0 << QByteArray("000B3C123456") << 21 << "ksMeter Arlo" << 1 << true;
    }
    // clang-format on
    void modelTable()
    {
        QFETCH(int, hwid);
        QFETCH(QByteArray, usbSerial);
        QFETCH(int, typeNo);
        QFETCH(QString, typeName);
        QFETCH(int, hardwareType);
        QFETCH(bool, memoryMapped);
        // The columns are int for readable rows; the cast gives the one-byte HWID that the lookups
        // and the status record use.
        const auto id = static_cast<quint8>(hwid);

        QCOMPARE(InstrumentModels::typeNoFor(id, QString::fromLatin1(usbSerial)), typeNo);
        QCOMPARE(InstrumentModels::typeNameOf(typeNo), typeName);
        QCOMPARE(InstrumentModels::isMemoryMapped(typeNo), memoryMapped);
        // The hardware-type checks take the HWID, not the type number, and are false for every
        // HWID outside the table.
        QCOMPARE(InstrumentModels::isHardwareType3Or4(id), hardwareType == 3 || hardwareType == 4);
        QCOMPARE(InstrumentModels::isHardwareType3(id), hardwareType == 3);

        const std::span<const InstrumentModels::ModelRow> rows = InstrumentModels::memoryMappedModels();
        QCOMPARE(rows.size(), size_t(8));
        // Searching by HWID ties each expected row to one table entry; rows marked 0 must find
        // none.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [id](const InstrumentModels::ModelRow &r) { return r.hwid == id; });
        if (hardwareType == 0) {
            QVERIFY(row == rows.end());
        } else {
            QVERIFY(row != rows.end());
            QCOMPARE(row->typeNo, typeNo);
            QCOMPARE(QString::fromLatin1(row->typeName), typeName);
            QCOMPARE(row->hardwareType, hardwareType);
        }

        TksMeterInfo info;
        // This reply carries a checksum that no longer matches, so the check shows that
        // identification still runs when the checksum fails.
        QVERIFY(decodeStatusRecord(statusReplyOf(id, usbSerial), info));
        QCOMPARE(info.HWID, hwid);
        QCOMPARE(info.TypeNo, typeNo);
        QCOMPARE(info.TypeName, typeName);
    }

    void literalStatusRecord()
    {
        TksMeterInfo info;
        QVERIFY(decodeStatusRecord(literalStatusReply(), info));
        QCOMPARE(info.DataCount, 32);
        QCOMPARE(info.SystemMode, 3);
        QCOMPARE(info.BLVerMajor, 1);
        QCOMPARE(info.BLVerMinor, 4);
        QCOMPARE(info.BLPrgID, 6);
        QCOMPARE(info.WDTCount, 2);
        QCOMPARE(info.USB_State, 5);
        QVERIFY(info.RS232_Valid);
        QCOMPARE(info.HWVer, QStringLiteral("B02"));
        QCOMPARE(info.RunVerMajor, 2);
        // The minor firmware version 17 is the body byte 0x11, read as a plain binary number.
        QCOMPARE(info.RunVerMinor, 17);
        QCOMPARE(info.RunPrgID, 7);
        QCOMPARE(info.USBSerial, QStringLiteral("VX0000012345"));
        // The serial number is big-endian: 0x04 * 256 + 0xD2 = 1024 + 210 = 1234.
        QCOMPARE(info.SerialNo, 1234);
        QCOMPARE(info.HWID, 0xDE);
        QCOMPARE(info.FPGAVersion, 9);
        QCOMPARE(info.TypeNo, 26);
        QCOMPARE(info.TypeName, QStringLiteral("Mira Vexo Cello"));
        // The received checksum is kept in the record next to the flag saying whether it matched.
        QCOMPARE(info.CRC, 0x1B);
        QVERIFY(info.CRCValid);
    }

    // clang-format off
    void statusRecordLengthAndChecksum_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("checksumValid");
        const QByteArray good = literalStatusReply();
        QTest::newRow("34 bytes, N 32") << good << true << true;
        // The same 34 bytes with N 33 are rejected: the length byte must equal the reply's size
        // less the two line-end bytes.
        QTest::newRow("34 bytes, N 33") << hex("21") + hex(kStatusBody) + hex("1B 0D 0A") << false << false;
        // N 40: bytes 31 to 38 unused, the checksum (1366 modulo 256 = 0x56, xor 0x55) at 39.
        QTest::newRow("longer record") << hex("28") + hex(kStatusBody) + hex("00 00 00 00 00 00 00 00 03 0D 0A")
                                       << true << true;
        QByteArray checksumChanged = good;
        // Only the checksum byte at index 31 differs, so the reply is still accepted but its
        // checksum is marked invalid.
        checksumChanged[31] = 0x1A;
        QTest::newRow("checksum byte changed") << checksumChanged << true << false;
        // 33 and 35 bytes no longer agree with N 32, so both are rejected.
        QTest::newRow("one byte missing") << good.chopped(1) << false << false;
        QTest::newRow("one byte more") << good + 'x' << false << false;
        // N 30 with 32 bytes agrees in length and is accepted; by the checksum rule the byte at
        // index 29 would have to be 0x1E xor 0x55 = 0x4B, but it is zero, so the checksum is
        // invalid.
        QTest::newRow("too short for a record") << hex("1E") + QByteArray(31, '\0') << true << false;
        QTest::newRow("empty") << QByteArray() << false << false;
        QByteArray corrupted = good;
        // Flipping bit 0x10 of index 20, inside the USB serial, moves the sum by 16 and breaks the
        // checksum while the length still agrees.
        corrupted[20] = static_cast<char>(corrupted[20] ^ 0x10);
        QTest::newRow("corrupted byte") << corrupted << true << false;
    }
    // clang-format on
    void statusRecordLengthAndChecksum()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(bool, checksumValid);
        TksMeterInfo info;
        // 77 is a value no reply here decodes to, so it shows whether a rejected reply wrote to
        // the record.
        info.SerialNo = 77;
        QCOMPARE(decodeStatusRecord(reply, info), accepted);
        QCOMPARE(info.CRCValid, checksumValid);
        if (!accepted)
            QCOMPARE(info.SerialNo, 77); // a rejected reply leaves the record alone
    }

    void checksumSumWrapsAt256()
    {
        // 0x04 + 0xFF + 0x02 = 0x105: 0x05 modulo 256, xor 0x55 is 0x50.
        QCOMPARE(statusChecksum(hex("04 FF 02 00"), 4), quint8(0x50));
    }

    void flashIdentity()
    {
        TksMeterInfo info;
        // A flash identity needs 20 bytes, four header bytes and 16 identifier bytes; 19 are
        // refused and the manufacturer stays zero.
        QVERIFY(!decodeFlashIdentity(QByteArray(19, 'x'), info));
        QCOMPARE(info.SPI0FlashMFG, 0);

        // Byte 3 gives the identifier's length, 8, so only UID12345 is taken and the z padding is
        // not.
        QByteArray reply = hex("EF 40 18 08") + QByteArray("UID12345") + QByteArray(8, 'z');
        QVERIFY(decodeFlashIdentity(reply, info));
        QCOMPARE(info.SPI0FlashMFG, 0xEF);
        QCOMPARE(info.SPI0FlashType, 0x40);
        QCOMPARE(info.SPI0FlashSize, 0x18);
        QCOMPARE(info.SPI0FlashUID, QStringLiteral("UID12345"));

        reply[3] = static_cast<char>(200); // a length beyond the 16 id bytes is cut there
        QVERIFY(decodeFlashIdentity(reply, info));
        // With the length cut to 16 the identifier is UID12345 followed by the eight padding
        // bytes.
        QCOMPARE(info.SPI0FlashUID.size(), 16);
    }

    void memoryMappedClass()
    {
        // The boundary between the classes lies between type numbers 17 and 18.
        QVERIFY(!InstrumentModels::isMemoryMapped(0));
        QVERIFY(!InstrumentModels::isMemoryMapped(14));
        QVERIFY(!InstrumentModels::isMemoryMapped(17));
        QVERIFY(InstrumentModels::isMemoryMapped(18));
    }

    // clang-format off
    void blockRule_data()
    {
        QTest::addColumn<quint64>("length");
        QTest::addColumn<quint32>("asked");
        // A read is rounded up to whole blocks of 128 bytes: 200 needs 2 blocks (256), 257 needs 3
        // (384) and 660 needs 6 (768), since 5 blocks give only 640.
        QTest::newRow("200") << quint64(200) << quint32(256);
        QTest::newRow("256") << quint64(256) << quint32(256);
        QTest::newRow("257") << quint64(257) << quint32(384);
        QTest::newRow("pool 660") << quint64(660) << quint32(768);
        QTest::newRow("1") << quint64(1) << quint32(128);
        // A zero length asks for nothing rather than one block.
        QTest::newRow("0") << quint64(0) << quint32(0);
        // 0xFFFF blocks is the largest count the rule allows.
        QTest::newRow("largest block count") << quint64(0xFFFF) * 128 << quint32(0xFFFF * 128);
    }
    // clang-format on
    void blockRule()
    {
        QFETCH(quint64, length);
        QFETCH(quint32, asked);
        QCOMPARE(blockReadLength(length), std::optional<quint32>(asked));
    }

    void blockRuleRefusesOversizedRegions()
    {
        // One byte beyond 0xFFFF blocks would need a 65536th block, so the length is refused
        // instead of wrapped.
        QCOMPARE(blockReadLength(quint64(0xFFFF) * 128 + 1), std::nullopt);
        QCOMPARE(blockReadLength(quint64(65535) * 65535), std::nullopt);
    }

    void regionDescriptor()
    {
        // Each descriptor is 20 big-endian bytes: a 32-bit RAM address, 16-bit record size and
        // count, a 16-bit word, a 32-bit flash address, 16-bit record size and count and a 16-bit
        // word; the second starts at offset 20.
        const QByteArray two = hex("00010400 0014 0004 ABCD 00200100 0010 0008 1234")
                               + hex("11223344 5566 7788 99AA BBCCDDEE FF00 0102 0304");
        // The count argument says how many descriptors to read from the start of the data.
        const QList<TMainMemoryPool> table = decodeRegionTable(two, 2);
        QCOMPARE(table.size(), 2);
        QCOMPARE(table[0].RamRecordPtr, 0x00010400u);
        QCOMPARE(table[0].RamRecordSize, 20);
        QCOMPARE(table[0].RamRecordCount, 4);
        QCOMPARE(table[0].UnknownWord1, 0xABCD);
        QCOMPARE(table[0].FlashRecordPtr, 0x00200100u);
        QCOMPARE(table[0].FlashRecordSize, 16);
        QCOMPARE(table[0].FlashRecordCount, 8);
        QCOMPARE(table[0].UnknownWord2, 0x1234);
        QCOMPARE(table[1].RamRecordPtr, 0x11223344u);
        QCOMPARE(table[1].FlashRecordPtr, 0xBBCCDDEEu);
        QCOMPARE(table[1].UnknownWord2, 0x0304);
    }

    void valuesOutsideTheDataDecodeAsZero()
    {
        // A 20-byte descriptor cut after 12 bytes: the flash address straddles the end.
        const TMainMemoryPool cut = decodeRegionDescriptor(hex("00010400 0014 0004 ABCD 0020"), 0);
        // The bytes stop at offset 12 while the flash address needs offsets 10 to 13, so it reads
        // as zero rather than from its two available bytes, and the fields after it read as zero
        // too.
        QCOMPARE(cut.RamRecordPtr, 0x00010400u);
        QCOMPARE(cut.UnknownWord1, 0xABCD);
        QCOMPARE(cut.FlashRecordPtr, 0u);
        QCOMPARE(cut.FlashRecordCount, 0);
        // Four bytes from offset 1 would need offset 4, one past the end, so the result is zero.
        QCOMPARE(readU32(hex("01020304"), 1), 0u);
        // A negative offset also reads as zero.
        QCOMPARE(readU16(hex("0102"), -1), 0);
        // The list's length follows the count, not the data: empty data and a count of 3 give
        // three default descriptors.
        QCOMPARE(decodeRegionTable(QByteArray(), 3), QList<TMainMemoryPool>(3));
    }

    void dataPointerAndDisplayRecord()
    {
        // Each data pointer is eight bytes, a 32-bit address followed by 16-bit size and count.
        const QByteArray table = hex("00011900 0016 0001") + hex("00040000 0020 0100");
        QCOMPARE(decodeDataPtr(table, 0), (TDataPtr{0x00011900, 22, 1}));
        QCOMPARE(decodeDataPtr(table, 8), (TDataPtr{0x00040000, 32, 256}));
        // From offset 12 the address takes the last four bytes, 0x00200100, and the size and count
        // fall past the end and read as zero.
        QCOMPARE(decodeDataPtr(table, 12), (TDataPtr{0x00200100, 0, 0}));

        // The display record is five 16-bit values, 320 being 0x0140 and 240 being 0x00F0, then
        // eight skipped bytes, then a 32-bit address at offset 18.
        const QByteArray display = hex("0001 0002 0140 00F0 0001") + QByteArray(8, '\x7F') + hex("00123456");
        QCOMPARE(decodeDisplayRecord(display), (TDisplayRecord{1, 2, 320, 240, 1, 0x00123456}));
        // Cut to ten bytes, the five 16-bit values remain and the address reads as zero.
        QCOMPARE(decodeDisplayRecord(display.left(10)), (TDisplayRecord{1, 2, 320, 240, 1, 0}));
    }

    void loudnessBytes()
    {
        QByteArray record(96, '\0');
        // fromRawData with a size keeps the trailing zero byte that a NUL-terminated string
        // constructor would stop before; it does not copy, which is fine for a string literal.
        const QByteArray bytes = hex("01 02 01 01 03") + QByteArray::fromRawData("\x64\xE6\x0A\x00", 4) + hex("02 01");
        // The bytes land at offsets 83 to 93: five one-byte settings at 83 to 87, four level bytes
        // at 88 to 91, then the filter at 92 and the gate mode at 93.
        record.replace(83, bytes.size(), bytes);
        const TLoudnessSetup setup = decodeLoudnessSetup(record);
        QVERIFY(setup.bValid);
        QCOMPARE(setup.iPeakMode, 1);
        QCOMPARE(setup.iCapture, 2);
        QCOMPARE(setup.iScaleMode, 1);
        QCOMPARE(setup.iReference, 1);
        QCOMPARE(setup.iSlidingWindow, 3);
        // Each level byte is read unsigned, divided by ten and negated: 0x64 is 100 and gives
        // -10.0, 0xE6 is 230 and gives -23.0, 0x0A gives -1.0.
        QCOMPARE(setup.fGateLevel, -10.0);
        QCOMPARE(setup.fReferenceLevel, -23.0);
        QCOMPARE(setup.fMeterPeakLevel, -1.0);
        QCOMPARE(setup.fMeterPeakBarLevel, 0.0);
        // QCOMPARE counts -0.0 equal to 0.0, so the sign is checked apart; negating a zero byte as
        // a double would give minus zero.
        QVERIFY(!std::signbit(setup.fMeterPeakBarLevel));
        QCOMPARE(setup.iFilter, 2);
        QCOMPARE(setup.iGateMode, 1);
        QCOMPARE(setup.nUnknown, 0);
    }

    void loudnessRecordCutShortIsNotValid()
    {
        // The gate mode sits at offset 93, so 94 bytes are the least that give a valid setup.
        QVERIFY(decodeLoudnessSetup(QByteArray(94, '\0')).bValid);
        QVERIFY(!decodeLoudnessSetup(QByteArray(93, '\0')).bValid);
        QVERIFY(!decodeLoudnessSetup(QByteArray()).bValid);
    }
};

// QTEST_GUILESS_MAIN runs every slot with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSerialCodec)
#include "tst_serialcodec.moc"
