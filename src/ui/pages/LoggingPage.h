#pragma once

// The controls of the logging page, laid out: the connect, start and stop buttons,
// the timecode control check box, the status picture and the timecode, the four
// information grids and the live chart. The page follows the window's GUI states and
// language itself; what the buttons do is the main window's business.

#include "text/CatalogueRows.h"
#include "ui/widgets/InformationGrid.h"
#include "ui/widgets/StringGrid.h"

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;
class TLiveChart;
struct TChartOptions;
struct TDataOptions;

// The pictures of the logging page's buttons and status picture.
enum class TLoggingGlyph { Connect, Disconnect, Play, Pause, StatusPlay, StatusPause, StatusStop };
QIcon LoggingGlyph(TLoggingGlyph glyph);

class TLoggingPage : public QWidget
{
    Q_OBJECT

public:
    TLoggingPage(TChartOptions &chartOptions, std::function<int()> language, QWidget *parent = nullptr);

    // Enables, labels and shows its controls for a GUI state of the window; each state
    // touches only its own controls, and the database states only the buttons.
    // bPauseAvailable: the connected instrument can pause a session.
    void applyState(int iState, bool bPauseAvailable);
    // Every caption, label and grid title in the language; the live data rows follow
    // the chosen fields. bConnected: the Connect button offers to disconnect.
    void retranslate(int iLNG, const TDataOptions &dataOptions, bool bConnected);
    // The session's configuration values as stored (SessionTexts::ConfigurationValues),
    // shown with their code names in the language; a change of language shows them anew.
    void showConfiguration(const QStringList &values);
    // The Start button starts, pauses or resumes a session: the catalogue entry of its
    // caption, which it keeps through a change of language.
    void setStartButton(int iEntry);
    void showStatusPicture(TLoggingGlyph glyph);
    // The Connect button offers to connect, or to disconnect while connected.
    void showConnectButton(bool bConnected);
    // While on, the timecode and the status picture blink; off shows both.
    void setBlinking(bool bOn);
    // The auto-start box is there exactly when timecode control is offered. True when
    // a checked box went and was switched off, as nobody could switch it off hidden.
    bool offerTimecodeControl(bool bOffered);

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

private:
    std::function<int()> m_language;
    int m_iStartCaptionEntry = Catalogue::StartLogging;
    QStringList m_configurationValues;
};
