#pragma once

// A long operation on the window's thread: for the life of the object the window
// cannot be used and the wait indicator over it shows the text; both are given back
// however the operation ends. The indicator is painted before the work starts.
//
// show() is the same indicator for a wait that a later report ends rather than a scope.

#include <QString>

class QWidget;
class TfrmWaitIndicator;

class BusyWindow
{
public:
    // How the indicator comes up: at once, or fading in from transparent.
    enum class Appearance { Opaque, FadeIn };

    BusyWindow(QWidget &window, TfrmWaitIndicator &indicator, const QString &sText, int iLNG,
               Appearance appearance = Appearance::Opaque);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

    // Shows the text (empty: the default text in the language) without blocking, or
    // changes to it when the indicator is up already.
    static void show(TfrmWaitIndicator &indicator, const QString &sText, int iLNG);

private:
    QWidget &m_window;
    TfrmWaitIndicator &m_indicator;
};
