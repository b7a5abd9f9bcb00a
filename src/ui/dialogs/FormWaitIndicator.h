#pragma once

// The wait indicator: a small borderless window centred over its owner that shows an
// animated picture and a text while a long operation runs. It stays on top without
// taking the focus, and showing it never blocks the caller.

#include <QWidget>

class QLabel;
class QTimer;

class TfrmWaitIndicator : public QWidget
{
    Q_OBJECT

public:
    // Full opacity and the fade-in step, in 255ths, every kFadeIntervalMs.
    static constexpr int kOpaque = 255;
    static constexpr int kFadeStep = 10;
    static constexpr int kFadeIntervalMs = 100;

    explicit TfrmWaitIndicator(QWidget *owner = nullptr);

    // The default text ("Please wait...") in the language; a text set by a caller
    // stays until the indicator is closed.
    void UpdateStrings(int iLNG);

    // Shows the indicator centred over its owner and returns at once; an empty text
    // shows the default text.
    void ShowWait(const QString &sText = QString());
    void SetText(const QString &sText);
    QString Text() const;
    void CloseWait();

    // Opacity in 255ths. Setting it to 0 makes the indicator fade in, rising by
    // kFadeStep every kFadeIntervalMs up to full.
    void SetAlphaBlendValue(int iAlpha);
    int AlphaBlendValue() const { return m_iAlpha; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void centreOverOwner();
    void fadeStep();

    QWidget *m_owner;
    QLabel *m_lblText;
    QWidget *m_imgAnimation;
    QTimer *m_tmrFade;
    QTimer *m_tmrAnimation;
    QString m_sDefaultText;
    bool m_bCallerText = false;
    int m_iAlpha = kOpaque;
};
