#pragma once

// The bytes of the instrument's serial command protocol, as pure functions: what
// goes on the wire for each command and how each binary reply is read. The link
// class only moves these bytes and waits for them.

#include "instrument/ksMeterInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace SerialCodec {

// Fixed instrument memory address of the screen number the instrument shows.
inline constexpr quint32 kScreenNoAddress = 0x1C496;
// The status wait ends once this many bytes are present.
inline constexpr int kStatusMinimumBytes = 32;
// The flash identity reply is at least this long.
inline constexpr int kFlashIdentityBytes = 20;
// Bytes of the "OK" LF CR trailer that closes a memory read.
inline constexpr int kMemoryReadTrailerBytes = 4;
// Length limits of the texts of the identification record.
inline constexpr int kIOStringMax = 50;
inline constexpr int kFlashUidMax = 16;

// A command line: one byte per character (its low 8 bits), then CR.
QByteArray commandLine(const QString &text);

QByteArray bigEndian16(quint16 value);
QByteArray bigEndian32(quint32 value);

// The 8-byte block after "@ATDSPCMD": four 16-bit words, most significant byte first.
QByteArray dspCommandBlock(quint16 w0, quint16 w1, quint16 w2, quint16 w3);
QByteArray setScreenNoBlock(quint16 screen);
QByteArray getScreenNoBlock();
QByteArray callVectorBlock(quint16 vector);

// Two decimal digits as two hexadecimal nibbles (37 becomes 0x37); value 0..99.
quint8 packedBcd(int value);
// The 8-byte clock block after "@ATSETRTC" for the given local date and time.
QByteArray rtcBlock(const QDateTime &local);

// The 8 bytes that follow "@ATSPI1Read": address, then count, both big-endian.
QByteArray memoryReadParameters(quint32 address, quint32 count);
// A memory read reply is trusted only when it closes with "OK" LF CR.
bool hasMemoryReadTrailer(const QByteArray &reply);

bool beginsWithOK(const QByteArray &received);

// (sum of bytes 0 .. n-2) modulo 256, exclusive-or 0x55.
quint8 statusChecksum(const QByteArray &record, int n);

// Reads a status reply (N record bytes plus two more) into the identity fields of
// info, including the model number and name. False, with info untouched, when the
// reply is not exactly N + 2 bytes long or too short to hold the record.
bool decodeStatusRecord(const QByteArray &reply, TksMeterInfo &info);

// Reads the flash identity reply; false, with info untouched, when it is short.
bool decodeFlashIdentity(const QByteArray &reply, TksMeterInfo &info);

} // namespace SerialCodec
