#pragma once

// What the simulated instrument is and how it misbehaves.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct SimulatorConfig
{
    // Identity.
    quint8 hwid = 0xDE;
    QByteArray usbSerial = "VX0000012345";
    quint16 serialNo = 1234;
    quint16 softwarePackage = 15;
    quint8 firmwareMajor = 2;
    quint8 firmwareMinor = 17;
    quint8 fpgaVersion = 9;

    // Memory map.
    quint8 presetInUse = 2;
    quint16 displayActive = 1;
    quint16 screen = 1;

    // Logging.
    QString startTimecode = QStringLiteral("10:00:00:00");
    double speed = 1.0; // timecode seconds per second of real time
    quint32 seed = 1;

    // Network mode: a text-command instrument behind a Telnet login on 127.0.0.1
    // instead of a serial instrument on a pseudo-terminal.
    bool network = false;
    quint16 port = 0; // 0: a free port
    QByteArray userName = "operator";
    QByteArray password = "secret";
    QByteArray unitName = "Vexo Simulator";

    // Faults.
    bool silent = false;        // answers nothing at all
    bool badChecksum = false;   // status record with a wrong checksum byte
    bool noEeprom = false;      // EEPROM reads go unanswered
    bool noVersion = false;     // the version request goes unanswered
    bool shortRead = false;     // memory reads send half their data and no trailer
    bool badTrailer = false;    // memory reads close with "OK" CR LF instead of "OK" LF CR
    qint64 faultAddress = -1;   // short-read and bad-trailer only for reads starting here (-1: every read)
    int stallAfter = -1;        // after this many data lines the instrument goes silent
    int dropAfter = -1;         // network: each connection closes after this many data lines
    bool refuseLogin = false;   // network: banner, then the connection closes, whatever the credentials
    bool noPrompt = false;      // network: the connection is accepted but never prompted
    bool slowHandshake = false; // network: for 2 s after start, TCP handshakes go unanswered
    bool initWithOk = false;    // text command: the initialization line comes in one write with the "OK"
    bool noLogStopAck = false;  // memory-mapped: "@ATLogStop" is neither carried out nor acknowledged

    bool verbose = false; // traffic to standard error
};
