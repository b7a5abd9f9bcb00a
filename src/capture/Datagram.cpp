/*
 * Converts between typed loudness, setup and identity records and the texts and bytes of the
 * worker's datagrams. Builders join values into "|"-closed fields through escapeText, and encode
 * frames the payload with three header bytes and a closing 0. On the receiving side, decode checks
 * and strips that framing, and FieldList splits the payload and undoes the escapes. Each builder
 * and its reader must use the same field positions, since fields carry no names.
 */
#include "capture/Datagram.h"

#include "text/IntegerText.h"
#include "text/NumberText.h"

#include <algorithm>

namespace Datagram {

namespace {

constexpr QChar kEscape = u'\\';
constexpr QChar kSeparator = u'|';

// The Unicode control category covers U+0000 to U+001F and U+007F to U+009F, so the 0 byte, CR and
// LF all count.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

bool isReserved(QChar c)
{
    return c == kEscape || c == kSeparator || isControl(c);
}

void appendEscaped(QString &out, QChar c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Every reserved character is below U+0100, so two digits always do.
    out += kEscape;
    // High nibble, then low. For example, "|" (0x7C) becomes "\7C".
    out += QLatin1Char(kHex[(c.unicode() >> 4) & 0xF]);
    out += QLatin1Char(kHex[c.unicode() & 0xF]);
}

// The predicate picks what gets escaped: isReserved for fields, isControl alone in encode, and a
// lambda that spares "|" for log texts.
template <typename Reserved>
QString escaped(const QString &text, Reserved reserved)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (reserved(c))
            appendEscaped(out, c);
        else
            out += c;
    }
    return out;
}

// The UTF-8 of the longest leading part of text that fits in maxBytes and ends neither
// inside a character (a surrogate pair) nor inside an escape, which the reader would
// otherwise turn into other characters.
QByteArray utf8Within(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        qsizetype size = 0;
        const char16_t u = text.at(i).unicode();
        // An escape is measured as one 3-byte unit, so the cut never leaves a lone "\" or half its
        // digits.
        if (text.at(i) == kEscape && i + 2 < text.size() && IntegerText::digitValue(text.at(i + 1)) >= 0
            && IntegerText::digitValue(text.at(i + 2)) >= 0) {
            units = 3;
            size = 3;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        } else {
            // A single UTF-16 unit outside a pair takes 1, 2 or 3 UTF-8 bytes by its range, so the
            // count matches what toUtf8 gives for these characters.
            size = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
        // Stops before the first unit that would overflow. With maxBytes 4, "a\7Cb" counts 1, then
        // 4, and "b" would make 5, so the result is "a\7C".
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return QStringView(text).left(i).toUtf8();
}

// Every field closed by "|", in order, each escaped.
QString fieldsText(const QStringList &values)
{
    QString text;
    for (const QString &value : values)
        text += escapeText(value) + kSeparator;
    return text;
}

} // namespace

QString escapeText(const QString &text)
{
    return escaped(text, isReserved);
}

QString unescapeText(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == kEscape && i + 2 < field.size()) {
            const int high = IntegerText::digitValue(field.at(i + 1));
            const int low = IntegerText::digitValue(field.at(i + 2));
            if (high >= 0 && low >= 0) {
                out += QChar(char16_t(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}

QByteArray encode(Code code, quint8 workerNumber, const QString &payload)
{
    // Only control characters are escaped here, so "\" and "|" from payloads already built with
    // escapeText pass unchanged and their escapes survive.
    const QByteArray bytes = utf8Within(escaped(payload, isControl), kMaxPayload);
    QByteArray datagram;
    datagram.reserve(bytes.size() + 4);
    datagram += char(code);
    datagram += char(workerNumber);
    // Clamped so that a payload of 300 bytes writes 255 rather than wrapping to 44.
    datagram += char(std::min<qsizetype>(bytes.size(), 255));
    datagram += bytes;
    datagram += '\0';
    return datagram;
}

std::optional<Message> decode(const QByteArray &datagram)
{
    // The shortest datagram accepted is 5 bytes: three header bytes, one payload byte and the
    // closing 0. An empty payload is therefore rejected.
    if (datagram.size() <= 4 || datagram.at(1) != 0 || datagram.back() != 0)
        return std::nullopt;
    Message message;
    message.code = quint8(datagram.at(0));
    message.workerNumber = quint8(datagram.at(1));
    // Skips the three header bytes and drops the final 0. The length byte is never consulted.
    message.payload = QString::fromUtf8(datagram.mid(3, datagram.size() - 4));
    return message;
}

FieldList::FieldList(const QString &payload)
{
    // Splitting happens before unescaping, so an escaped "\7C" inside a field never splits it. For
    // "a|b|", split gives "a", "b" and "", and the empty tail is then removed.
    m_fields = payload.split(kSeparator);
    // The part after the last "|" is not a closed field.
    m_fields.removeLast();
    for (QString &field : m_fields)
        field = unescapeText(field);
}

QString FieldList::text(qsizetype index) const
{
    // QStringList::value gives an empty string for any index out of range, so missing fields read
    // as empty.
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
    // Surrounding spaces are trimmed before conversion. A failed conversion leaves ok false and
    // the target untouched.
    const int value = text(index).trimmed().toInt(&ok, 10);
    if (ok)
        target = value;
}

QString samplePayload(const TLoudnessData &data)
{
    // The order here fixes the indices readSamplePayload uses. The trailing "-1" is the eleventh
    // field, and the reader never reads it.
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
    // Runs after all six setters, so validity is judged on the complete set of fields.
    info.updateValidity();
}

QString textPayload(const QString &text)
{
    return escapeText(text);
}

QString readTextPayload(const QString &payload)
{
    return unescapeText(payload);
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
    // "|" stays as written: the level is found at the end, whatever the text holds.
    const auto reserved = [](QChar c) { return c == kEscape || isControl(c); };
    // Builds text + "|" + level. For example, Warning as 3 with "disk|full" gives "disk|full|3",
    // because the reader looks only at the end.
    return escaped(text, reserved) + kSeparator + QString::number(int(level));
}

LogEntry readLogPayload(const QString &payload)
{
    const qsizetype n = payload.size();
    // Only the last two characters decide the level. "abc|1|2" gives level 2 and text "abc|1", and
    // a payload without such an ending falls back to Info with the whole text.
    if (n >= 2 && payload.at(n - 2) == u'|' && payload.at(n - 1) >= u'1' && payload.at(n - 1) <= u'4')
        return {LogLevel(payload.at(n - 1).unicode() - u'0'), unescapeText(QStringView(payload).left(n - 2))};
    return {LogLevel::Info, unescapeText(payload)};
}

} // namespace Datagram
