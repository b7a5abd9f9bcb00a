#pragma once

// The splash screen of start-up: product picture, title and build, shown while the
// main window gets ready; it fades out and closes by itself.

#include <QWidget>

class QLabel;
class QTimer;

class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHoldMs = 2500;
    static constexpr int kFadeIntervalMs = 40;
    static constexpr double kFadeStep = 0.05;

    explicit TfrmSplash(QWidget *parent = nullptr);

    // "Build.: " and the program's four-part version.
    static QString BuildText();

    // Shows and paints at once, then waits kHoldMs, fades out and closes.
    void ShowSplash();

private:
    void fadeStep();

    QLabel *m_imgLogo;
    QLabel *m_lblTitle;
    QLabel *m_lblBuild;
    QTimer *m_tmrHold;
    QTimer *m_tmrFade;
    // Kept here: the window stores its opacity in 255ths only.
    double m_fOpacity = 1.0;
};
