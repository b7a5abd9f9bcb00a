#pragma once

// The status-bar panel of the verdict so far while a session is logged: the station's
// default profile, the result of the samples stored up to now and, for a failure, the
// rule and value that broke it ("EBU R 128: FAIL so far, true peak -0.4 dBTP"), in the
// verdict's colours. Where the status bar has no room for it on one line, the broken
// rule goes to a line of its own below the result, and what still does not fit is cut
// with "…". Its tooltip gives the whole verdict. Hidden while nothing is logged.

#include "verdict/LiveVerdict.h"

#include "ui/widgets/ElidedLabel.h"

class QStatusBar;
class TLoggingController;
struct TLoudnessData;
struct TSessionInfo;
struct TSettings;

class LiveVerdictPanel : public ElidedLabel
{
    Q_OBJECT

public:
    // Placed in the bar before its permanent panels; it follows the controller's sessions.
    LiveVerdictPanel(QStatusBar &bar, const TLoggingController &controller, const TSettings &settings);

    // As wide as the verdict on one line, as high as its lines.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sessionStarted(const TSessionInfo &session);
    void sampleArrived(const TLoudnessData &data);
    void showVerdict();
    // The verdict on one line where the panel is wide enough for it, else on two.
    void layOutLines();

    const TSettings &m_settings;
    LiveVerdict m_live;
    bool m_bLogging = false;
    // The result, and the broken rule (empty: none).
    QString m_sHead;
    QString m_sBroken;
    QString m_sOneLine;
};
