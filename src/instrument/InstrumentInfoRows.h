#pragma once

// What the main window's instrument information grid shows for the active
// instrument, without the grid: the label and value of rows 1 to 5 (row 0 is the
// header the window writes itself), and the text of the instrument's status-bar panel.

#include "settings/SharedRecords.h"
#include "settings/TimecodeControl.h"

#include <QList>
#include <QString>

#include <optional>

struct TInfoGridRow
{
    QString sLabel;
    QString sValue;

    friend bool operator==(const TInfoGridRow &, const TInfoGridRow &) = default;
};

// The status text of an iLoggingStatus code in the language iLNG; the start, stop and
// pause timecodes come from TCCtrl. An unknown code reads as disconnected.
QString LoggingStatusText(int iLoggingStatus, const TTimecodeControl &TCCtrl, int iLNG);

// The status row 4 tells for an iLoggingStatus code, as its text does: an unknown code
// reads as disconnected, and none while waiting for the stop timecode, which leaves
// row 4 as it was.
std::optional<TLoggingStatus> ShownLoggingStatus(int iLoggingStatus);

// Rows 1 to 5 (element 0 is row 1). sShownStatus is the status value the grid shows
// now: waiting for the stop timecode (code 5) puts its text into row 5 and keeps
// row 4 as it was. Row 5 has no label; it names the stop timecode while logging or
// waiting for the stop, when timecode control and its stop are switched on.
QList<TInfoGridRow> UpdateSGInstrumentInfo(const TInstrumentInfo &info, const TTimecodeControl &TCCtrl, int iLNG,
                                           const QString &sShownStatus);

// The status-bar panel of the instrument: "COM" and the port number for a serial
// instrument, the host name for a network instrument.
QString InstrumentPanelText(const TInstrumentInfo &info);
