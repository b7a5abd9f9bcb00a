#pragma once

// The controls of the logging page, laid out: the connect, start and stop buttons,
// the timecode control check box, the status picture and the timecode, the four
// information grids and the live chart. What they do is the main window's business.

#include "ui/widgets/InformationGrid.h"
#include "ui/widgets/StringGrid.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;
class TLiveChart;
struct TChartOptions;

class TLoggingPage : public QWidget
{
    Q_OBJECT

public:
    TLoggingPage(TChartOptions &chartOptions, std::function<int()> language, QWidget *parent = nullptr);

    QToolButton *btnConnect;
    QToolButton *btnStartLog;
    QToolButton *btnStopLog;
    QCheckBox *chkAutoStart;
    QLabel *lblTimeCode;
    QLabel *imgStat;
    // 2 x 6: title, then title, number, operator, format and notes of the session.
    InformationGrid *sgSessionInfo;
    // 2 x 6: the instrument's name, serial number, port or host, status.
    InformationGrid *sgInstrumentInfo;
    // 2 x 11: the session's loudness configuration.
    InformationGrid *sgLoudnessCFG;
    // 2 x 11: timecode and the latest values chosen by the statistics selection.
    InformationGrid *sgLoudnessData;
    TLiveChart *ChartLogging;
    // 500 ms, initially off: blinks the timecode and the status picture.
    QTimer *tmrBlink;
};

// The pictures of the logging page's buttons and status picture.
enum class TLoggingGlyph { Connect, Disconnect, Play, Pause, StatusPlay, StatusPause, StatusStop };
QIcon LoggingGlyph(TLoggingGlyph glyph);
