/*
 * Disables the window and raises the wait indicator for the life of a BusyWindow and undoes both
 * in its destructor, while show() only raises or retexts the indicator and leaves the window as it
 * is.
 */
#include "ui/dialogs/BusyWindow.h"

#include "ui/dialogs/FormWaitIndicator.h"

#include <QCoreApplication>
#include <QWidget>

BusyWindow::BusyWindow(QWidget &window, TfrmWaitIndicator &indicator, const QString &sText, int iLNG,
                       Appearance appearance)
    : m_window(window)
    , m_indicator(indicator)
{
    m_window.setEnabled(false);
    m_indicator.UpdateStrings(iLNG);
    if (appearance == Appearance::FadeIn)
        m_indicator.SetAlphaBlendValue(0);
    m_indicator.ShowWait(sText);
    // The work may start straight away and let few events through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyWindow::~BusyWindow()
{
    m_indicator.CloseWait();
    m_window.setEnabled(true);
}

void BusyWindow::show(TfrmWaitIndicator &indicator, const QString &sText, int iLNG)
{
    indicator.UpdateStrings(iLNG);
    // An indicator already up keeps its place and only changes its text.
    if (indicator.isVisible())
        indicator.SetText(sText);
    else
        indicator.ShowWait(sText);
}
