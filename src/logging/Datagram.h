#pragma once

// The datagrams the logging worker sends to the main window's message socket, and the
// payload texts they carry. Pure functions over bytes and texts: the sender and the
// socket only move what is built and read here.
//
// Wire layout, one datagram:
//   byte 0      code (10 to 18)
//   byte 1      worker number (always 0)
//   byte 2      payload length in characters, at most 255 (informative only)
//   bytes 3...  payload, one byte per character
//   last byte   0

#include "core/LogLevel.h"
#include "core/SharedRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace Datagram {

enum Code : quint8 {
    Log = 10,            // logPayload: free text, then its log level as "|1" to "|4"
    InstrumentName = 13, // the instrument's model or unit name
    SerialNumber = 14,   // serial number in decimal
    Sample = 15,         // samplePayload
    Configuration = 16,  // configurationPayload; starts a session
    Identity = 17,       // identityPayload
    Timecode = 18,       // timecodePayload
};

// Largest payload one UDP datagram on the loopback can carry with the four framing bytes.
inline constexpr qsizetype kMaxPayload = 65507 - 4;

// One accepted datagram as the window reads it. The code is passed on as received;
// the window ignores codes it does not know.
struct Message
{
    quint8 code = 0;
    quint8 workerNumber = 0;
    QString payload;

    friend bool operator==(const Message &, const Message &) = default;
};

// Keeps only the characters the datagrams carry: " " to ">", "A" to "[", "]", "_" and
// "a" to "}". Control characters (CR and LF too), "?", "@", "\", "^", "`", "~" and
// everything above "}" are dropped.
QString filterPayload(const QString &text);

// Builds the datagram for a payload after filtering it. A payload longer than
// kMaxPayload is cut there so that the datagram can still be sent. The length byte holds
// the payload length clamped to 255; the receiver never reads it.
QByteArray encode(Code code, quint8 workerNumber, const QString &payload);

// Accepts a datagram only if it is longer than 4 bytes, its byte 1 (worker number) is 0
// and its last byte is 0; anything else gives nothing.
std::optional<Message> decode(const QByteArray &datagram);

// A payload of fields each closed by "|". A field is the text up to its "|"; a field
// that is missing (fewer "|" than asked for, or text after the last "|") reads as empty.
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
// itself ends in "|1" (an instrument's, logged as given) keeps it.
QString logPayload(LogLevel level, const QString &text);
// The level from the payload's last two characters; a payload that does not end in
// "|1" to "|4" is text alone, at Info.
LogEntry readLogPayload(const QString &payload);

} // namespace Datagram
