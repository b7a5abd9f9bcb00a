#pragma once

// What a serial instrument tells about itself when it is identified. The record
// starts zeroed with its link; identification overwrites only the fields it
// manages to read, so a field whose reply failed keeps its earlier value.

#include <QString>
#include <QtGlobal>

struct TksMeterInfo
{
    QString IOString;     // the version line, without its line end, at most 50 characters
    QString TypeName;     // model name
    quint8 DataCount = 0; // length N of the status record
    quint8 SystemMode = 0;
    quint8 BLVerMajor = 0; // boot loader version
    quint8 BLVerMinor = 0;
    quint8 BLPrgID = 0;
    quint8 WDTCount = 0; // watchdog count
    quint8 USB_State = 0;
    quint8 HWID = 0;   // hardware identity; selects the model
    QString HWVer;     // hardware version, 3 characters
    qint32 TypeNo = 0; // model number derived from HWID
    bool RS232_Valid = false;
    QString USBSerial; // USB serial number, 12 characters
    qint32 SerialNo = 0;
    quint8 RunVerMajor = 0; // running firmware version
    quint8 RunVerMinor = 0;
    quint8 RunPrgID = 0;
    quint8 SerialValid = 0; // never filled
    quint8 CRC = 0;         // checksum byte of the status record
    bool CRCValid = false;
    quint8 FlashMFG = 0;     // never filled
    quint8 FlashID = 0;      // never filled
    quint8 SPI0FlashMFG = 0; // flash on the instrument's SPI bus 0
    quint8 SPI0FlashType = 0;
    quint8 SPI0FlashSize = 0;
    QString SPI0FlashUID; // unique id of that flash, at most 16 characters
    quint8 FPGAVersion = 0;
    quint16 AnalogueCalCH1 = 0;  // never filled
    quint16 AnalogueCalCH2 = 0;  // never filled
    quint8 DSPImageSize = 0;     // never filled
    quint16 SoftwarePackage = 0; // 0xFFFF when it could not be read
};
