#pragma once

// The main window's status bar: four panels. Panel 0 is empty and takes the width
// the others leave; panel 1 (200 pixels) shows the database file, panel 2 (150) the
// selected instrument's serial number and panel 3 (200) its host name, all centred.

#include <QString>

class QLabel;
class QStatusBar;

class TStatusBarPanels
{
public:
    explicit TStatusBarPanels(QStatusBar &bar);

    void setText(int panel, const QString &text);
    QString text(int panel) const;

private:
    QLabel *m_panels[4];
};
