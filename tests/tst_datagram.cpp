#include "capture/Datagram.h"

#include <QLocale>
#include <QTest>

#include <algorithm>

using namespace Datagram;

class TestDatagram : public QObject
{
    Q_OBJECT

private:
    static TLoudnessData sampleFixture()
    {
        TLoudnessData data;
        data.sTimeCode = QStringLiteral("12:34:56:00");
        data.nMeterPeakLimit = -1.0;
        data.nMeterLowLimit = -70.0;
        data.nLoudnessHi = -20.1;
        data.nLoudnessLow = -22.4;
        data.nInstantaneousPeak = -3.1;
        data.iMeterTimeInterval = 1;
        data.iPeakChannel = 2;
        data.nLoudnessIntegrating = -23.0;
        data.iPeakCount = 5;
        return data;
    }

private slots:
    void initTestCase()
    {
        // A locale with a decimal comma must not reach the wire texts.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    }

    // clang-format off
    void encodedLayout_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("timecode") << "12:00:01:00|"
                                  << QByteArray("\x12\x00\x0c" "12:00:01:00|" "\x00", 16);
        QTest::newRow("empty payload") << "" << QByteArray("\x12\x00\x00\x00", 4);
        QTest::newRow("UTF-8, controls escaped, length in bytes")
            << QString::fromUtf8(u8"\u00D8?\r\n") << QByteArray("\x12\x00\x09" "\xC3\x98?\\0D\\0A" "\x00", 13);
    }
    // clang-format on
    void encodedLayout()
    {
        QFETCH(QString, payload);
        QFETCH(QByteArray, expected);
        QCOMPARE(encode(Timecode, 0, payload), expected);
    }

    // clang-format off
    void lengthByteOfLongPayloads_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lengthByte");
        QTest::newRow("127") << 127 << 127;
        QTest::newRow("128") << 128 << 128;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("256 clamps") << 256 << 255;
        QTest::newRow("300 clamps") << 300 << 255;
    }
    // clang-format on
    void lengthByteOfLongPayloads()
    {
        QFETCH(int, length);
        QFETCH(int, lengthByte);
        const QByteArray datagram = encode(Log, 0, QString(length, u'x'));
        QCOMPARE(datagram.size(), length + 4);
        QCOMPARE(quint8(datagram.at(2)), quint8(lengthByte));
        QCOMPARE(decode(datagram)->payload.size(), length);
    }

    void oversizedPayloadIsCutToOneDatagram()
    {
        const QByteArray datagram = encode(Log, 0, QString(70000, u'x'));
        QCOMPARE(datagram.size(), 65507);
        QCOMPARE(datagram.back(), '\0');
    }

    // clang-format off
    void textsArriveAsGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Danish letters") << QString::fromUtf8(u8"Studie \u00D8 \u00C6 \u00C5 \u00F8 \u00E6 \u00E5");
        QTest::newRow("punctuation the old filter dropped") << "Studie ~1? @a \\b ^c `d";
        QTest::newRow("field separator") << "A|B|";
        QTest::newRow("line ends, tab, DEL") << QStringLiteral("one\r\ntwo\n\rthree\tfour\x7F");
        QTest::newRow("0 byte") << QString(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b");
        QTest::newRow("text that looks like an escape") << "\\7C \\5C \\0A \\ \\x \\7";
        QTest::newRow("4-byte UTF-8 character") << QString::fromUtf8(u8"Studie \U0001F3B5");
        QTest::newRow("empty") << "";
    }
    // clang-format on
    // A text inside a field payload and as a one-text payload, over the wire: it arrives
    // whole, the fields around it keep their places, and the wire holds no control byte
    // and no "|" of the text's own.
    void textsArriveAsGiven()
    {
        QFETCH(QString, text);
        TUDPInstrumentInfo sent;
        sent.sTypeName = text;
        sent.iTypeNo = 18;
        sent.iSerialNo = 4321;
        sent.iFPGAVersion = 7;
        const QByteArray datagram = encode(Identity, 0, identityPayload(sent));
        const QByteArray wire = datagram.mid(3, datagram.size() - 4);
        QCOMPARE(wire.count('|'), 7);
        QVERIFY(std::none_of(wire.begin(), wire.end(), [](char c) { return uchar(c) < 0x20 || c == 0x7F; }));
        TUDPInstrumentInfo received;
        readIdentityPayload(decode(datagram)->payload, received);
        QCOMPARE(received.sTypeName, text);
        QCOMPARE(received.iTypeNo, 18);
        QCOMPARE(received.iSerialNo, 4321);
        QCOMPARE(received.iFPGAVersion, 7);

        // A datagram with no payload at all is refused, as it always was.
        if (text.isEmpty())
            return;
        const QByteArray named = encode(InstrumentName, 0, textPayload(text));
        QVERIFY(!named.mid(3, named.size() - 4).contains('|'));
        QCOMPARE(readTextPayload(decode(named)->payload), text);
    }

    // clang-format off
    void cutAtTheLimit_data()
    {
        QTest::addColumn<int>("fillBefore");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("tailKept");
        const int max = int(kMaxPayload);
        QTest::newRow("2-byte character fits") << max - 2 << QString::fromUtf8(u8"\u00D8") << true;
        QTest::newRow("2-byte character across the limit") << max - 1 << QString::fromUtf8(u8"\u00D8") << false;
        QTest::newRow("4-byte character across the limit") << max - 3 << QString::fromUtf8(u8"\U0001F3B5") << false;
        QTest::newRow("4-byte character fits") << max - 4 << QString::fromUtf8(u8"\U0001F3B5") << true;
        QTest::newRow("escape across the limit") << max - 2 << "|" << false;
        QTest::newRow("escape fits") << max - 3 << "|" << true;
    }
    // clang-format on
    // A payload too long for one datagram loses whole characters and whole escapes only:
    // what arrives is the text's beginning, never a broken character or a stray "\".
    void cutAtTheLimit()
    {
        QFETCH(int, fillBefore);
        QFETCH(QString, tail);
        QFETCH(bool, tailKept);
        const QString fill(fillBefore, u'x');
        const QByteArray datagram = encode(InstrumentName, 0, textPayload(fill + tail + u'y'));
        QVERIFY(datagram.size() <= kMaxPayload + 4);
        QCOMPARE(readTextPayload(decode(datagram)->payload), tailKept ? fill + tail : fill);
    }

    // clang-format off
    void acceptance_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("payload");
        QTest::newRow("smallest valid") << QByteArray("\x0a\x00\x01x\x00", 5) << true << "x";
        QTest::newRow("length byte ignored") << QByteArray("\x0a\x00\x63xy\x00", 6) << true << "xy";
        QTest::newRow("UTF-8") << QByteArray("\x0a\x00\x02\xC3\x98\x00", 6) << true << QString::fromUtf8(u8"\u00D8");
        QTest::newRow("exactly 4 bytes") << QByteArray("\x0a\x00\x00\x00", 4) << false << "";
        QTest::newRow("worker number 1") << QByteArray("\x0a\x01\x01x\x00", 5) << false << "";
        QTest::newRow("no trailing 0") << QByteArray("\x0a\x00\x02xy", 5) << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
    }
    // clang-format on
    void acceptance()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, accepted);
        QFETCH(QString, payload);
        const std::optional<Message> message = decode(datagram);
        QCOMPARE(message.has_value(), accepted);
        if (accepted) {
            QCOMPARE(message->code, quint8(Log));
            QCOMPARE(message->workerNumber, quint8(0));
            QCOMPARE(message->payload, payload);
        }
    }

    void unknownCodeIsPassedOn()
    {
        const std::optional<Message> message = decode(QByteArray("\x63\x00\x01x\x00", 5));
        QVERIFY(message);
        QCOMPARE(message->code, quint8(99));
    }

    // clang-format off
    void fieldSplitting_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("closed fields") << "a|b|c|" << QStringList{"a", "b", "c", ""};
        QTest::newRow("empty field inside") << "a||c|" << QStringList{"a", "", "c", ""};
        QTest::newRow("unclosed tail is missing") << "a|b" << QStringList{"a", "", ""};
        QTest::newRow("empty payload") << "" << QStringList{"", ""};
    }
    // clang-format on
    void fieldSplitting()
    {
        QFETCH(QString, payload);
        QFETCH(QStringList, fields);
        const FieldList list(payload);
        for (qsizetype i = 0; i < fields.size(); ++i)
            QCOMPARE(list.text(i), fields.at(i));
    }

    // clang-format off
    void typedReaders_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("real");
        QTest::addColumn<int>("integer");
        // Targets start at 7; a field that does not convert leaves 7.
        QTest::newRow("integer") << "-999" << -999.0 << -999;
        QTest::newRow("decimal point") << "-23.4" << -23.4 << 7;
        QTest::newRow("decimal comma") << "-23,4" << 7.0 << 7;
        QTest::newRow("empty") << "" << 7.0 << 7;
        QTest::newRow("text") << "abc" << 7.0 << 7;
    }
    // clang-format on
    void typedReaders()
    {
        QFETCH(QString, field);
        QFETCH(double, real);
        QFETCH(int, integer);
        const FieldList list(field + u'|');
        double realTarget = 7.0;
        int integerTarget = 7;
        list.readReal(0, realTarget);
        list.readInteger(0, integerTarget);
        QCOMPARE(realTarget, real);
        QCOMPARE(integerTarget, integer);
    }

    void samplePayloadText()
    {
        QCOMPARE(samplePayload(sampleFixture()), QStringLiteral("12:34:56:00|-1|-70|-20.1|-22.4|-3.1|1|2|-23|5|-1|"));
    }

    void sampleRoundTrip()
    {
        const TLoudnessData sent = sampleFixture();
        TLoudnessData received;
        readSamplePayload(decode(encode(Sample, 0, samplePayload(sent)))->payload, received);
        QCOMPARE(received.sTimeCode, sent.sTimeCode);
        QCOMPARE(received.nMeterPeakLimit, sent.nMeterPeakLimit);
        QCOMPARE(received.nMeterLowLimit, sent.nMeterLowLimit);
        QCOMPARE(received.nLoudnessHi, sent.nLoudnessHi);
        QCOMPARE(received.nLoudnessLow, sent.nLoudnessLow);
        QCOMPARE(received.nInstantaneousPeak, sent.nInstantaneousPeak);
        QCOMPARE(received.iMeterTimeInterval, sent.iMeterTimeInterval);
        QCOMPARE(received.iPeakChannel, sent.iPeakChannel);
        QCOMPARE(received.nLoudnessIntegrating, sent.nLoudnessIntegrating);
        QCOMPARE(received.iPeakCount, sent.iPeakCount);
    }

    void sampleWithBadPeakKeepsOnlyThePeak()
    {
        TLoudnessData data;
        data.nInstantaneousPeak = -5.5;
        readSamplePayload(QStringLiteral("01:02:03:00|-2|-60|-18.5|-30|x1|2|4|-24.5|9|-1|"), data);
        QCOMPARE(data.nInstantaneousPeak, -5.5);
        QCOMPARE(data.sTimeCode, QStringLiteral("01:02:03:00"));
        QCOMPARE(data.nMeterPeakLimit, -2.0);
        QCOMPARE(data.nMeterLowLimit, -60.0);
        QCOMPARE(data.nLoudnessHi, -18.5);
        QCOMPARE(data.nLoudnessLow, -30.0);
        QCOMPARE(data.iMeterTimeInterval, 2);
        QCOMPARE(data.iPeakChannel, 4);
        QCOMPARE(data.nLoudnessIntegrating, -24.5);
        QCOMPARE(data.iPeakCount, 9);
    }

    void configurationRoundTrip()
    {
        TLoudnessSetup sent;
        sent.iPeakMode = 1;
        sent.iCapture = 2;
        sent.iScaleMode = 1;
        sent.iReference = 0;
        sent.iSlidingWindow = 3;
        sent.fGateLevel = -70.0;
        sent.iGateMode = kCodeNotReceived;
        sent.fReferenceLevel = -23.0;
        sent.fMeterPeakLevel = -1.5;
        sent.iFilter = 1;
        const QString payload = configurationPayload(sent);
        QCOMPARE(payload, QStringLiteral("1|2|1|0|3|-70|-999|-23|-1.5|1|"));

        // Fields the datagram does not carry stay as the receiver had them.
        TLoudnessSetup received;
        received.fMeterPeakBarLevel = -9.0;
        received.nUnknown = 4;
        readConfigurationPayload(decode(encode(Configuration, 0, payload))->payload, received);
        TLoudnessSetup expected = sent;
        expected.fMeterPeakBarLevel = -9.0;
        expected.nUnknown = 4;
        expected.bValid = false;
        QCOMPARE(received, expected);
    }

    void identityRoundTrip()
    {
        TUDPInstrumentInfo sent;
        sent.sTypeName = QStringLiteral("VX 9");
        sent.iTypeNo = 18;
        sent.iSerialNo = 123456;
        sent.iSoftwarePackage = 14;
        sent.iRunVerMajor = 2;
        sent.iRunVerMinor = 31;
        sent.iFPGAVersion = 7;
        const QString payload = identityPayload(sent);
        QCOMPARE(payload, QStringLiteral("VX 9|18|123456|14|2|31|7|"));

        TUDPInstrumentInfo received;
        readIdentityPayload(decode(encode(Identity, 0, payload))->payload, received);
        QCOMPARE(received.sTypeName, sent.sTypeName);
        QCOMPARE(received.iTypeNo, sent.iTypeNo);
        QCOMPARE(received.iSerialNo, sent.iSerialNo);
        QCOMPARE(received.iSoftwarePackage, sent.iSoftwarePackage);
        QCOMPARE(received.iRunVerMajor, sent.iRunVerMajor);
        QCOMPARE(received.iRunVerMinor, sent.iRunVerMinor);
        QCOMPARE(received.iFPGAVersion, sent.iFPGAVersion);
        QVERIFY(received.bValid);

        // A later report of a failed identification (all zero, bad number) keeps the
        // validity and every field that did not convert.
        readIdentityPayload(QStringLiteral("|0|0|x|0|0|0|"), received);
        QVERIFY(received.bValid);
        QCOMPARE(received.iSerialNo, 0);
        QCOMPARE(received.iSoftwarePackage, 14);
        QCOMPARE(received.sTypeName, QString());
    }

    void timecodeRoundTrip()
    {
        const QString payload = timecodePayload(QStringLiteral("23:59:59:00"));
        QCOMPARE(payload, QStringLiteral("23:59:59:00|"));
        TLoudnessData data;
        readTimecodePayload(decode(encode(Timecode, 0, payload))->payload, data);
        QCOMPARE(data.sTimeCode, QStringLiteral("23:59:59:00"));
    }

    // clang-format off
    void logRoundTrip_data()
    {
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("payload");

        QTest::newRow("info") << LogLevel::Info << "Thread Ready." << "Thread Ready.|1";
        QTest::newRow("notice") << LogLevel::Notice << "Idle." << "Idle.|2";
        QTest::newRow("warning") << LogLevel::Warning << "Telnet Connection Lost." << "Telnet Connection Lost.|3";
        QTest::newRow("error") << LogLevel::Error << "Telnet Timeout." << "Telnet Timeout.|4";
        // An instrument's text sent as it came: its own "|1" stays text.
        QTest::newRow("text ending in a level") << LogLevel::Warning << "VX 9|18|123456|1" << "VX 9|18|123456|1|3";
        QTest::newRow("text ending in a bar") << LogLevel::Info << "VX 9|18|" << "VX 9|18||1";
        QTest::newRow("empty text") << LogLevel::Error << "" << "|4";
        // A server's error over several lines reaches the log as lines, not as escapes.
        QTest::newRow("lines and a backslash") << LogLevel::Error << "ERROR: refused\r\nDETAIL: C:\\0D" << "ERROR: refused\\0D\\0ADETAIL: C:\\5C0D|4";
    }
    // clang-format on

    void logRoundTrip()
    {
        QFETCH(LogLevel, level);
        QFETCH(QString, text);
        QFETCH(QString, payload);

        QCOMPARE(logPayload(level, text), payload);
        const std::optional<Message> received = decode(encode(Log, 0, logPayload(level, text)));
        QVERIFY(received);
        QCOMPARE(readLogPayload(received->payload), (LogEntry{level, text}));
    }

    // clang-format off
    void logPayloadWithoutLevelIsText_data()
    {
        QTest::addColumn<QString>("payload");

        QTest::newRow("no bar") << "Connecting.";
        QTest::newRow("level out of range") << "Connecting.|5";
        QTest::newRow("level zero") << "Connecting.|0";
        QTest::newRow("bar alone") << "|";
        QTest::newRow("digit alone") << "1";
    }
    // clang-format on

    void logPayloadWithoutLevelIsText()
    {
        QFETCH(QString, payload);
        QCOMPARE(readLogPayload(payload), (LogEntry{LogLevel::Info, payload}));
    }
};

QTEST_GUILESS_MAIN(TestDatagram)
#include "tst_datagram.moc"
