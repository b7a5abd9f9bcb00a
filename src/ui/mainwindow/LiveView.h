#pragma once

// What the logging page shows of the connection and the session being logged: the
// latest values and the live chart, the timecode with its blink, the status picture,
// the session's texts and configuration, the instrument's grid, and the check of the
// session's texts edited on the page when it ends. It follows the controller's
// reports by itself; the window hands it only what the operator did.
//
// It is apart from the window because it needs nothing of it but the page, the
// controller and the settings it reads; it never changes the settings.

#include <QObject>

class QWidget;
class TLoggingController;
class TLoggingPage;
struct TLoudnessData;
struct TSessionInfo;
struct TSettings;

class LiveView : public QObject
{
    Q_OBJECT

public:
    // `window` owns the messages of the session-end check.
    LiveView(QWidget &window, TLoggingPage &page, TLoggingController &controller, const TSettings &settings);

    // A sample: its values in the grid, a point on the chart and its timecode. One
    // without a timecode empties the grid and adds nothing.
    void showLoudnessData(const TLoudnessData &data);
    // The values only, as the grid's rows are now (after a change of language or of
    // the chosen fields, say), without a chart point.
    void writeLoudnessDataValues(const TLoudnessData &data);
    void showSessionTexts(const TSessionInfo &session);
    void showConfiguration(const TSessionInfo &session);
    void refreshInstrumentInfo();
    // The chart options and the station's profile on the live chart.
    void refreshChartSettings();
    // What the last connection showed goes, so nothing of it passes for the next one's.
    void clearConnection();

private:
    void sessionStarted(const TSessionInfo &session);
    void showStatusPicture(int picture);
    // The texts edited on the page replace the session's when the operator agrees.
    void sessionEndCheck(TSessionInfo &session);

    QWidget &m_window;
    TLoggingPage &m_page;
    TLoggingController &m_controller;
    const TSettings &m_settings;
};
