/*
 * Builds and reads the datagrams exchanged with logging workers: a code byte, a worker number, a
 * length byte, the filtered ASCII payload and a closing zero byte. Payloads are lists of fields
 * each closed by "|", for samples, configuration, identity and timecode. Log entries instead carry
 * the text with "|" and a one-digit level appended. Each reader copies a numeric field only when
 * it parses, so missing or malformed fields leave the target's earlier value.
 */
#include "logging/Datagram.h"

#include "core/NumberText.h"

#include <algorithm>

namespace Datagram {

namespace {

bool isCarried(char16_t c)
{
    // Keeps printable ASCII from space to "}" except the characters 0x3F, 0x40, 0x5C, 0x5E and
    // 0x60. Control characters and anything outside ASCII are dropped.
    return (c >= 0x20 && c <= 0x3E) || (c >= 0x41 && c <= 0x5B) || c == 0x5D || c == 0x5F || (c >= 0x61 && c <= 0x7D);
}

// Every field closed by "|", in order.
QString fieldsText(const QStringList &values)
{
    QString text;
    for (const QString &value : values)
        text += value + u'|';
    return text;
}

} // namespace

QString filterPayload(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (isCarried(c.unicode()))
            kept += c;
    }
    return kept;
}

QByteArray encode(Code code, quint8 workerNumber, const QString &payload)
{
    // Only ASCII survives the filter, so one Latin-1 byte per character is exact.
    const QByteArray bytes = filterPayload(payload).left(kMaxPayload).toLatin1();
    QByteArray datagram;
    datagram.reserve(bytes.size() + 4);
    datagram += char(code);
    datagram += char(workerNumber);
    // The length byte is capped at 255. For code 3, worker 1 and payload "ab" the datagram is 03
    // 01 02 'a' 'b' 00: six bytes, the payload size plus four.
    datagram += char(std::min<qsizetype>(bytes.size(), 255));
    datagram += bytes;
    datagram += '\0';
    return datagram;
}

std::optional<Message> decode(const QByteArray &datagram)
{
    // A datagram of four bytes or fewer is rejected, so an empty payload never decodes.
    if (datagram.size() <= 4 || datagram.at(1) != 0 || datagram.back() != 0)
        return std::nullopt;
    Message message;
    message.code = quint8(datagram.at(0));
    message.workerNumber = quint8(datagram.at(1));
    // The payload is taken as everything between the three header bytes and the closing zero, and
    // the length byte is not consulted: a six-byte datagram gives mid(3, 2).
    message.payload = QString::fromLatin1(datagram.mid(3, datagram.size() - 4));
    return message;
}

FieldList::FieldList(const QString &payload)
{
    // "a|b|" splits into "a", "b" and an empty tail, which leaves two fields. "a|b" keeps only
    // "a", and an empty payload gives no fields.
    m_fields = payload.split(u'|');
    // The part after the last "|" is not a closed field.
    m_fields.removeLast();
}

QString FieldList::text(qsizetype index) const
{
    // An index past the end yields an empty string, which the readers then fail to parse and so
    // ignore.
    return m_fields.value(index);
}

void FieldList::readReal(qsizetype index, double &target) const
{
    if (const std::optional<double> value = NumberText::parseReal(text(index)))
        target = *value;
}

void FieldList::readInteger(qsizetype index, int &target) const
{
    bool ok = false;
    // Surrounding spaces are trimmed and only base-10 digits are accepted.
    const int value = text(index).trimmed().toInt(&ok, 10);
    if (ok)
        target = value;
}

QString samplePayload(const TLoudnessData &data)
{
    // Eleven fields are written, the last a constant "-1". readSamplePayload reads back the first
    // ten by position, so the order here must match it.
    return fieldsText({
        data.sTimeCode,
        NumberText::general(data.nMeterPeakLimit),
        NumberText::general(data.nMeterLowLimit),
        NumberText::general(data.nLoudnessHi),
        NumberText::general(data.nLoudnessLow),
        NumberText::general(data.nInstantaneousPeak),
        QString::number(data.iMeterTimeInterval),
        QString::number(data.iPeakChannel),
        NumberText::general(data.nLoudnessIntegrating),
        QString::number(data.iPeakCount),
        QStringLiteral("-1"),
    });
}

void readSamplePayload(const QString &payload, TLoudnessData &data)
{
    const FieldList fields(payload);
    data.sTimeCode = fields.text(0);
    fields.readReal(1, data.nMeterPeakLimit);
    fields.readReal(2, data.nMeterLowLimit);
    fields.readReal(3, data.nLoudnessHi);
    fields.readReal(4, data.nLoudnessLow);
    fields.readReal(5, data.nInstantaneousPeak);
    fields.readInteger(6, data.iMeterTimeInterval);
    fields.readInteger(7, data.iPeakChannel);
    fields.readReal(8, data.nLoudnessIntegrating);
    fields.readInteger(9, data.iPeakCount);
}

QString configurationPayload(const TLoudnessSetup &setup)
{
    return fieldsText({
        QString::number(setup.iPeakMode),
        QString::number(setup.iCapture),
        QString::number(setup.iScaleMode),
        QString::number(setup.iReference),
        QString::number(setup.iSlidingWindow),
        NumberText::general(setup.fGateLevel),
        QString::number(setup.iGateMode),
        NumberText::general(setup.fReferenceLevel),
        NumberText::general(setup.fMeterPeakLevel),
        QString::number(setup.iFilter),
    });
}

void readConfigurationPayload(const QString &payload, TLoudnessSetup &setup)
{
    const FieldList fields(payload);
    fields.readInteger(0, setup.iPeakMode);
    fields.readInteger(1, setup.iCapture);
    fields.readInteger(2, setup.iScaleMode);
    fields.readInteger(3, setup.iReference);
    fields.readInteger(4, setup.iSlidingWindow);
    fields.readReal(5, setup.fGateLevel);
    fields.readInteger(6, setup.iGateMode);
    fields.readReal(7, setup.fReferenceLevel);
    fields.readReal(8, setup.fMeterPeakLevel);
    fields.readInteger(9, setup.iFilter);
}

QString identityPayload(const TUDPInstrumentInfo &info)
{
    return fieldsText({
        info.sTypeName,
        QString::number(info.iTypeNo),
        QString::number(info.iSerialNo),
        QString::number(info.iSoftwarePackage),
        QString::number(info.iRunVerMajor),
        QString::number(info.iRunVerMinor),
        QString::number(info.iFPGAVersion),
    });
}

void readIdentityPayload(const QString &payload, TUDPInstrumentInfo &info)
{
    const FieldList fields(payload);
    info.sTypeName = fields.text(0);
    info.setTypeNo(fields.text(1));
    info.setSerialNo(fields.text(2));
    info.setSoftwarePackage(fields.text(3));
    info.setRunVerMajor(fields.text(4));
    info.setRunVerMinor(fields.text(5));
    info.setFPGAVersion(fields.text(6));
    // Validity is worked out only after every field has been set from the text.
    info.updateValidity();
}

QString timecodePayload(const QString &timeCode)
{
    return fieldsText({timeCode});
}

void readTimecodePayload(const QString &payload, TLoudnessData &data)
{
    data.sTimeCode = FieldList(payload).text(0);
}

QString logPayload(LogLevel level, const QString &text)
{
    // "disk full" at level 3 becomes "disk full|3".
    return text + u'|' + QString::number(int(level));
}

LogEntry readLogPayload(const QString &payload)
{
    const qsizetype n = payload.size();
    // Only a single digit from 1 to 4 after a final "|" counts as a level. Any other payload is
    // taken whole as Info text.
    if (n >= 2 && payload.at(n - 2) == u'|' && payload.at(n - 1) >= u'1' && payload.at(n - 1) <= u'4')
        return {LogLevel(payload.at(n - 1).unicode() - u'0'), payload.left(n - 2)};
    return {LogLevel::Info, payload};
}

} // namespace Datagram
