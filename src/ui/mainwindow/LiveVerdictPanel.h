#pragma once

// The status-bar panel of the verdict so far while a session is logged: the station's
// default profile, the result of the samples stored up to now and, for a failure, the
// rule and value that broke it ("EBU R 128: FAIL so far, true peak -0.4 dBTP"), in the
// verdict's colours. Its tooltip gives the whole verdict. Hidden while nothing is
// logged.

#include "verdict/LiveVerdict.h"

#include <QLabel>

class QStatusBar;
class TLoggingController;
struct TLoudnessData;
struct TSessionInfo;
struct TSettings;

class LiveVerdictPanel : public QLabel
{
    Q_OBJECT

public:
    // Placed in the bar before its permanent panels; it follows the controller's sessions.
    LiveVerdictPanel(QStatusBar &bar, const TLoggingController &controller, const TSettings &settings);

protected:
    void changeEvent(QEvent *event) override;

private:
    void sessionStarted(const TSessionInfo &session);
    void sampleArrived(const TLoudnessData &data);
    void showVerdict();

    const TSettings &m_settings;
    LiveVerdict m_live;
    bool m_bLogging = false;
};
