// The wire bytes of the serial protocol and the decoding of the instrument's
// binary replies and memory map, without a port.

#include "instrument/InstrumentModels.h"
#include "instrument/LineEnd.h"
#include "instrument/MemoryMapCodec.h"
#include "instrument/SerialCodec.h"

#include <QTest>

using namespace SerialCodec;
using namespace MemoryMapCodec;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A well-formed status reply of n record bytes plus the two unexamined ones.
QByteArray statusReply(quint8 hwid, const QByteArray &usbSerial, int n = 32)
{
    QByteArray r(n + 2, '\0');
    r[0] = static_cast<char>(n);
    r[1] = 3; // system mode
    r[2] = 1;
    r[3] = 4; // boot loader 1.4
    r[7] = 1; // RS232 valid
    r.replace(9, 3, "B02");
    r[12] = 2;
    r[13] = 17;
    r[14] = 5; // firmware 2.17, program 5
    r.replace(15, 12, usbSerial.leftJustified(12, '0', true));
    r[27] = 0x04;
    r[28] = static_cast<char>(0xD2); // serial 1234
    r[29] = static_cast<char>(hwid);
    r[30] = 9; // FPGA
    r[n - 1] = static_cast<char>(statusChecksum(r, n));
    return r;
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
        QTest::newRow("SetScreenNo 15") << setScreenNoBlock(15) << hex("000100 0F 0000 0002");
        QTest::newRow("SetScreenNo 65535") << setScreenNoBlock(0xFFFF) << hex("0001 FFFF 0000 0002");
        QTest::newRow("GetScreenNo") << getScreenNoBlock() << hex("0000 0000 0000 0002");
        QTest::newRow("CallVector 62") << callVectorBlock(62) << hex("0000 0000 0000 003E");
        QTest::newRow("CallVector 0x1234") << callVectorBlock(0x1234) << hex("0000 0000 0000 1234");
        QTest::newRow("memory read") << memoryReadParameters(0x0001C480, 768) << hex("0001C480 00000300");
        QTest::newRow("memory read high address") << memoryReadParameters(0xFEDCBA98, 0x01020304)
                                                  << hex("FEDCBA98 01020304");
        QTest::newRow("command line") << commandLine(QStringLiteral("@ATDSPCMD")) << QByteArray("@ATDSPCMD\r");
        // Characters travel as their low 8 bits, so a text can carry any byte.
        QTest::newRow("binary in text") << commandLine(QString(QChar(0x01C4)) + QChar(0x00FF)) << hex("C4 FF 0D");
    }
    // clang-format on
    void commandBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }

    // clang-format off
    void clockBlock_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Sunday new year's eve") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 7))
                                               << hex("00 07 59 23 31 12 23 06");
        QTest::newRow("Monday midnight") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << hex("00 00 00 00 01 01 24 00");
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
        QVERIFY(hasMemoryReadTrailer(QByteArray(128, 'x') + "OK\n\r"));
        QVERIFY(!hasMemoryReadTrailer(QByteArray(128, 'x') + "OK\r\n"));
        QVERIFY(!hasMemoryReadTrailer("K\n\r"));
    }

    // clang-format off
    void statusRecordIdentifiesModel_data()
    {
        QTest::addColumn<int>("hwid");
        QTest::addColumn<QByteArray>("usbSerial");
        QTest::addColumn<int>("typeNo");
        QTest::addColumn<QString>("typeName");
        for (const InstrumentModels::ModelRow &row : InstrumentModels::memoryMappedModels()) {
            QTest::addRow("%s", row.typeName) << int(row.hwid) << QByteArray("VX0000000001") << row.typeNo
                                              << QString::fromLatin1(row.typeName);
        }
        QTest::newRow("older series") << 0 << QByteArray("000B3C123456") << 14 << "Ember Series Instrument";
        QTest::newRow("older series, other HWID") << 0x42 << QByteArray("000B3C000001") << 14
                                                  << "Ember Series Instrument";
        QTest::newRow("unknown") << 0 << QByteArray("000B3D123456") << 0 << "Unknown Instrument";
        QTest::newRow("table HWID wins over serial") << 0xD0 << QByteArray("000B3C123456") << 21 << "ksMeter Arlo";
    }
    // clang-format on
    void statusRecordIdentifiesModel()
    {
        QFETCH(int, hwid);
        QFETCH(QByteArray, usbSerial);
        QFETCH(int, typeNo);
        QFETCH(QString, typeName);
        TksMeterInfo info;
        QVERIFY(decodeStatusRecord(statusReply(static_cast<quint8>(hwid), usbSerial), info));
        QCOMPARE(info.HWID, hwid);
        QCOMPARE(info.TypeNo, typeNo);
        QCOMPARE(info.TypeName, typeName);
    }

    void statusRecordFields()
    {
        TksMeterInfo info;
        QVERIFY(decodeStatusRecord(statusReply(0xDE, "VX0000012345"), info));
        QCOMPARE(info.DataCount, 32);
        QCOMPARE(info.SystemMode, 3);
        QCOMPARE(info.BLVerMajor, 1);
        QCOMPARE(info.BLVerMinor, 4);
        QVERIFY(info.RS232_Valid);
        QCOMPARE(info.HWVer, QStringLiteral("B02"));
        QCOMPARE(info.RunVerMajor, 2);
        QCOMPARE(info.RunVerMinor, 17);
        QCOMPARE(info.RunPrgID, 5);
        QCOMPARE(info.USBSerial, QStringLiteral("VX0000012345"));
        QCOMPARE(info.SerialNo, 1234);
        QCOMPARE(info.FPGAVersion, 9);
        QVERIFY(info.CRCValid);
    }

    // clang-format off
    void statusRecordLengthAndChecksum_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("checksumValid");
        const QByteArray good = statusReply(0xDC, "VX0000000001");
        QTest::newRow("34 bytes, N 32") << good << true << true;
        QByteArray n33 = good;
        n33[0] = 33;
        QTest::newRow("34 bytes, N 33") << n33 << false << false;
        QTest::newRow("longer record") << statusReply(0xDC, "VX0000000001", 40) << true << true;
        QTest::newRow("one byte missing") << good.chopped(1) << false << false;
        QTest::newRow("one byte more") << good + 'x' << false << false;
        QTest::newRow("too short for a record") << hex("1E") + QByteArray(31, '\0') << true << false;
        QTest::newRow("empty") << QByteArray() << false << false;
        QByteArray corrupted = good;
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
        info.SerialNo = 77;
        QCOMPARE(decodeStatusRecord(reply, info), accepted);
        QCOMPARE(info.CRCValid, checksumValid);
        if (!accepted)
            QCOMPARE(info.SerialNo, 77); // a rejected reply leaves the record alone
    }

    void checksumFormula()
    {
        // bytes 0 .. N-2 summed modulo 256, then exclusive-or 0x55
        const QByteArray record = hex("04 FF 02 00");
        QCOMPARE(statusChecksum(record, 4), quint8((0x04 + 0xFF + 0x02) % 256 ^ 0x55));
    }

    void flashIdentity()
    {
        TksMeterInfo info;
        QVERIFY(!decodeFlashIdentity(QByteArray(19, 'x'), info));
        QCOMPARE(info.SPI0FlashMFG, 0);

        QByteArray reply = hex("EF 40 18 08") + QByteArray("UID12345") + QByteArray(8, 'z');
        QVERIFY(decodeFlashIdentity(reply, info));
        QCOMPARE(info.SPI0FlashMFG, 0xEF);
        QCOMPARE(info.SPI0FlashType, 0x40);
        QCOMPARE(info.SPI0FlashSize, 0x18);
        QCOMPARE(info.SPI0FlashUID, QStringLiteral("UID12345"));

        reply[3] = static_cast<char>(200); // a length beyond the 16 id bytes is cut there
        QVERIFY(decodeFlashIdentity(reply, info));
        QCOMPARE(info.SPI0FlashUID.size(), 16);
    }

    // clang-format off
    void modelClasses_data()
    {
        QTest::addColumn<int>("hwid");
        QTest::addColumn<bool>("type3or4");
        QTest::addColumn<bool>("type3");
        QTest::newRow("0xD0") << 0xD0 << false << false;
        QTest::newRow("0xD1") << 0xD1 << false << false;
        QTest::newRow("0xD2") << 0xD2 << true << true;
        QTest::newRow("0xD3") << 0xD3 << true << false;
        QTest::newRow("0xDD") << 0xDD << false << false;
        QTest::newRow("0xDE") << 0xDE << true << true;
        QTest::newRow("0xDF") << 0xDF << true << false;
        QTest::newRow("0x00") << 0x00 << false << false;
    }
    // clang-format on
    void modelClasses()
    {
        QFETCH(int, hwid);
        QFETCH(bool, type3or4);
        QFETCH(bool, type3);
        QCOMPARE(InstrumentModels::isHardwareType3Or4(static_cast<quint8>(hwid)), type3or4);
        QCOMPARE(InstrumentModels::isHardwareType3(static_cast<quint8>(hwid)), type3);
    }

    void memoryMappedClass()
    {
        QVERIFY(!InstrumentModels::isMemoryMapped(0));
        QVERIFY(!InstrumentModels::isMemoryMapped(14));
        QVERIFY(InstrumentModels::isMemoryMapped(18));
        for (const InstrumentModels::ModelRow &row : InstrumentModels::memoryMappedModels())
            QVERIFY(InstrumentModels::isMemoryMapped(row.typeNo));
    }

    // clang-format off
    void blockRule_data()
    {
        QTest::addColumn<quint64>("length");
        QTest::addColumn<quint32>("asked");
        QTest::newRow("200") << quint64(200) << quint32(256);
        QTest::newRow("256") << quint64(256) << quint32(256);
        QTest::newRow("257") << quint64(257) << quint32(384);
        QTest::newRow("pool 660") << quint64(660) << quint32(768);
        QTest::newRow("1") << quint64(1) << quint32(128);
        QTest::newRow("0") << quint64(0) << quint32(0);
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
        QCOMPARE(blockReadLength(quint64(0xFFFF) * 128 + 1), std::nullopt);
        QCOMPARE(blockReadLength(quint64(65535) * 65535), std::nullopt);
    }

    void regionDescriptor()
    {
        const QByteArray two = hex("00010400 0014 0004 ABCD 00200100 0010 0008 1234")
                               + hex("11223344 5566 7788 99AA BBCCDDEE FF00 0102 0304");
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
        QCOMPARE(cut.RamRecordPtr, 0x00010400u);
        QCOMPARE(cut.UnknownWord1, 0xABCD);
        QCOMPARE(cut.FlashRecordPtr, 0u);
        QCOMPARE(cut.FlashRecordCount, 0);
        QCOMPARE(readU32(hex("01020304"), 1), 0u);
        QCOMPARE(readU16(hex("0102"), -1), 0);
        QCOMPARE(decodeRegionTable(QByteArray(), 3), QList<TMainMemoryPool>(3));
    }

    void dataPointerAndDisplayRecord()
    {
        const QByteArray table = hex("00011900 0016 0001") + hex("00040000 0020 0100");
        QCOMPARE(decodeDataPtr(table, 0), (TDataPtr{0x00011900, 22, 1}));
        QCOMPARE(decodeDataPtr(table, 8), (TDataPtr{0x00040000, 32, 256}));
        QCOMPARE(decodeDataPtr(table, 12), (TDataPtr{0x00200100, 0, 0}));

        const QByteArray display = hex("0001 0002 0140 00F0 0001") + QByteArray(8, '\x7F') + hex("00123456");
        QCOMPARE(decodeDisplayRecord(display), (TDisplayRecord{1, 2, 320, 240, 1, 0x00123456}));
        QCOMPARE(decodeDisplayRecord(display.left(10)), (TDisplayRecord{1, 2, 320, 240, 1, 0}));
    }

    void loudnessBytes()
    {
        QByteArray record(96, '\0');
        const QByteArray bytes = hex("01 02 01 01 03") + QByteArray::fromRawData("\x64\xE6\x0A\x00", 4) + hex("02 01");
        record.replace(83, bytes.size(), bytes);
        const TLoudnessSetup setup = decodeLoudnessSetup(record);
        QVERIFY(setup.bValid);
        QCOMPARE(setup.iPeakMode, 1);
        QCOMPARE(setup.iCapture, 2);
        QCOMPARE(setup.iScaleMode, 1);
        QCOMPARE(setup.iReference, 1);
        QCOMPARE(setup.iSlidingWindow, 3);
        QCOMPARE(setup.fGateLevel, -10.0);
        QCOMPARE(setup.fReferenceLevel, -23.0);
        QCOMPARE(setup.fMeterPeakLevel, -1.0);
        QCOMPARE(setup.fMeterPeakBarLevel, 0.0);
        QVERIFY(!std::signbit(setup.fMeterPeakBarLevel));
        QCOMPARE(setup.iFilter, 2);
        QCOMPARE(setup.iGateMode, 1);
        QCOMPARE(setup.nUnknown, 0);
    }

    void loudnessRecordCutShortIsNotValid()
    {
        QVERIFY(decodeLoudnessSetup(QByteArray(94, '\0')).bValid);
        QVERIFY(!decodeLoudnessSetup(QByteArray(93, '\0')).bValid);
        QVERIFY(!decodeLoudnessSetup(QByteArray()).bValid);
    }
};

QTEST_GUILESS_MAIN(TestSerialCodec)
#include "tst_serialcodec.moc"
