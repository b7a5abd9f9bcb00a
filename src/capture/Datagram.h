#pragma once

// The datagrams the logging worker sends to the main window's message socket, and the
// payload texts they carry. Pure functions over bytes and texts: the sender and the
// socket only move what is built and read here.
//
// Wire layout, one datagram:
//   byte 0      code (10 to 18)
//   byte 1      worker number (always 0)
//   byte 2      payload length in bytes, at most 255 (informative only)
//   bytes 3...  payload, UTF-8
//   last byte   0
//
// Most payloads are fields each closed by "|". Inside a field, and in the one-text
// payloads, the characters the format reserves travel as "\" and two upper-case hex
// digits of their code: "|" (\7C), "\" itself (\5C) and every control character, the
// 0 byte and CR/LF among them (\00, \0D, \0A). Everything else, "?", "~" and "Ø"
// included, travels as it is, so a text arrives as it was given and no field ever
// holds a separator or a line end.

#include "core/LogLevel.h"
#include "settings/SharedRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Datagram {

enum Code : quint8 {
    Log = 10,            // logPayload: free text, then its log level as "|1" to "|4"
    InstrumentName = 13, // textPayload: the instrument's model or unit name
    SerialNumber = 14,   // serial number in decimal
    Sample = 15,         // samplePayload
    Configuration = 16,  // configurationPayload; starts a session
    Identity = 17,       // identityPayload
    Timecode = 18,       // timecodePayload
};

// Largest payload one UDP datagram on the loopback can carry with the four framing bytes.
inline constexpr qsizetype kMaxPayload = 65507 - 4;

// One accepted datagram as the window reads it. The code is passed on as received;
// the window ignores codes it does not know. The payload keeps its escapes: the
// payload readers below undo them field by field.
struct Message
{
    quint8 code = 0;
    quint8 workerNumber = 0;
    QString payload;

    friend bool operator==(const Message &, const Message &) = default;
};

// A text as one field or one-text payload: its reserved characters escaped.
QString escapeText(const QString &text);
// The text an escaped field stands for. A "\" that is not followed by two hex digits
// stays as it is.
QString unescapeText(QStringView field);

// Builds the datagram for a payload built here. A payload built elsewhere (a log
// text) keeps its "|" as written; its control characters are escaped all the same, so
// none reaches the wire. A payload longer than kMaxPayload bytes is cut to fit, at the
// end of a character and never inside an escape, so that the datagram can still be
// sent. The length byte holds the payload's byte count clamped to 255; the receiver
// never reads it.
QByteArray encode(Code code, quint8 workerNumber, const QString &payload);

// Accepts a datagram only if it is longer than 4 bytes, its byte 1 (worker number) is 0
// and its last byte is 0; anything else gives nothing. The payload is read as UTF-8.
std::optional<Message> decode(const QByteArray &datagram);

// A payload of fields each closed by "|". A field is the text up to its "|", its
// escapes undone; a field that is missing (fewer "|" than asked for, or text after the
// last "|") reads as empty.
// The typed readers store into their target only when the field converts, so a bad
// field leaves the previous value in place.
class FieldList
{
public:
    explicit FieldList(const QString &payload);

    QString text(qsizetype index) const;
    // Decimal number with "." as separator, whatever the locale.
    void readReal(qsizetype index, double &target) const;
    // Decimal integer.
    void readInteger(qsizetype index, int &target) const;

private:
    QStringList m_fields;
};

// Datagram 15: timecode, meter peak limit, low limit, short-term maximum and minimum,
// peak, window code, peak channel, integrated, peak count, and the valid flag "-1".
// The worker fills the record from the parsed sample and its session configuration.
// Reals in NumberText::general form.
QString samplePayload(const TLoudnessData &data);
// Reads the first ten fields of datagram 15 into data; the valid flag is ignored.
void readSamplePayload(const QString &payload, TLoudnessData &data);

// Datagram 16: peak mode, capture, scale mode, reference, sliding window, gate level,
// gate mode, reference level, meter peak level, filter.
QString configurationPayload(const TLoudnessSetup &setup);
// Reads datagram 16 into setup; bValid and the fields the datagram does not carry are
// left alone.
void readConfigurationPayload(const QString &payload, TLoudnessSetup &setup);

// Datagram 17: type name, type number, serial number, software package, run version
// major and minor, FPGA version.
QString identityPayload(const TUDPInstrumentInfo &info);
// Reads datagram 17 into info and then updates its validity (never cleared).
void readIdentityPayload(const QString &payload, TUDPInstrumentInfo &info);

// Datagrams 13 (and any other one-text payload): the whole text, escaped, no "|" after.
QString textPayload(const QString &text);
QString readTextPayload(const QString &payload);

// Datagram 18: the timecode as one field.
QString timecodePayload(const QString &timeCode);
void readTimecodePayload(const QString &payload, TLoudnessData &data);

// Datagram 10: a line for the window's log and its level.
struct LogEntry
{
    LogLevel level = LogLevel::Info;
    QString sText;

    friend bool operator==(const LogEntry &, const LogEntry &) = default;
};
// The text, "|" and the level in decimal: the level is always there, so a text that
// itself ends in "|1" (an instrument's, logged as given) keeps it. The text's "\" and
// control characters are escaped, its "|" is not.
QString logPayload(LogLevel level, const QString &text);
// The level from the payload's last two characters and the text before them with its
// escapes undone; a payload that does not end in "|1" to "|4" is text alone, at Info.
LogEntry readLogPayload(const QString &payload);

} // namespace Datagram
